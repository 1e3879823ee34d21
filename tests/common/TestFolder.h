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

// Writes bytes as they are into the file at path (its folder made as needed); false when it cannot.
bool WriteFile(const QString& path, const QByteArray& bytes);

// The folder of the committed fixtures.
QString TestData(const QString& name);

// Lays the built program file into a test's program folder as `to`, by a hard link: the sanitized
// executable is hundreds of megabytes and every whole-program test has a folder of its own. The
// program takes its folder from the path it was started by, which a hard link keeps and a symbolic
// link would resolve back to the build folder. Copies where no hard link can be made (the folder on
// another file system).
bool LayProgram(const QString& built, const QString& to);
