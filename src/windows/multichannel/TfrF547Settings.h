#pragma once
// The thermocouple sub-sensor's page: its temperature scope.
#include "TfrSettings.h"

class TfrF547Settings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrF547Settings(QWidget* parent = nullptr);
    void GetQueryScript(QStringList* lines) override;
    void SaveState() override;
    void RestoreState() override;
    void GetApplyScript(QStringList* lines) override;
    bool ParseReply(const QString& request, const QString& reply) override;

    QComboBox* cbRange = nullptr;

private:
    int savedRange_ = -1;
};
