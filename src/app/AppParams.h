#pragma once
// The command line. A parameter is a switch when it is '-' or '/' followed by the switch name, in
// any letter case, over the whole rest of the parameter.
#include <QString>
#include <QStringList>

class tAppParams {
public:
    static tAppParams& GetInstance();
    // The parameters without the program path, in reverse order, each without one leading '-' or '/'.
    const QStringList& Params() const { return params_; }
    // The parameters as given (program path excluded).
    const QStringList& Arguments() const { return arguments_; }
    // Replaces the command line (the entry and tests).
    void SetArguments(const QStringList& argumentsWithoutProgram);

private:
    tAppParams();
    void ParseCommandLine();
    QStringList arguments_;
    QStringList params_;
};

bool FindCmdLineSwitch(const QString& name);
