#pragma once
// A program folder of a test's own: a temporary folder that ProgramPath() points into for the
// test's life, with helpers to lay files into it.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestFolder {
public:
    // The program path becomes <folder>/tarvel.
    TestFolder();
    ~TestFolder();
    QString Path(const QString& name) const;
    // Writes bytes as they are.
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The folder of the committed fixtures.
QString TestData(const QString& name);
