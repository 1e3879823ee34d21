#pragma once
// Holds back the repaints of a stream window's lines while one run of values goes in, so each line
// repaints once per run instead of once per value; released also when adding the values raises.
#include <QList>

class Tsp_XYLine;

class tLineRepaintLock {
public:
    explicit tLineRepaintLock(QList<Tsp_XYLine*> lines);
    ~tLineRepaintLock();
    tLineRepaintLock(const tLineRepaintLock&) = delete;
    tLineRepaintLock& operator=(const tLineRepaintLock&) = delete;

private:
    QList<Tsp_XYLine*> lines_;
};
