#pragma once
// The pages of the sub-sensors with a range list: an index choice ("RANGE=i" with the range's item
// index, the settings value "Range"; a range list without a choice leaves the range out), after which
// the apply script asks the new limits. The magnetic field sensors add a zero request, made once by
// the apply script after it is ticked.
#include "TfrSettings.h"

class TfrRangeSettings : public TfrSettings {
    Q_OBJECT
public:
    QComboBox* cbRange = nullptr;

protected:
    // chosen: the range shown before the sensor's answer, -1 for none; key: the sensor's name of the
    // range, setting: the settings value that chooses it (empty: none does).
    TfrRangeSettings(QWidget* parent, const QStringList& ranges, int chosen = -1,
                     const QString& key = QStringLiteral("RANGE"),
                     const QString& setting = QStringLiteral("Range"));
};

class TfrD971Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrD971Settings(QWidget* parent = nullptr);
};

class TfrU970Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrU970Settings(QWidget* parent = nullptr);
};

class TfrG079Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrG079Settings(QWidget* parent = nullptr);
};

class TfrS072Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrS072Settings(QWidget* parent = nullptr);

    QCheckBox* chSetZero = nullptr;

protected:
    TfrS072Settings(QWidget* parent, const QStringList& ranges);
};

class TfrS047Settings : public TfrS072Settings {
    Q_OBJECT
public:
    explicit TfrS047Settings(QWidget* parent = nullptr);
};
