#pragma once
// The motion block's page: the acceleration and angular rate ranges.
#include "TfrSettings.h"

class TfrR773Settings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrR773Settings(QWidget* parent = nullptr);
    void GetQueryScript(QStringList* lines) override;
    void SaveState() override;
    void RestoreState() override;
    // A range list without a choice leaves that range out.
    void GetApplyScript(QStringList* lines) override;
    void LoadSettings(const QStringList& values) override;
    bool ParseReply(const QString& request, const QString& reply) override;

    QComboBox* cbAccRange = nullptr;
    QComboBox* cbGyroRange = nullptr;

private:
    int savedAcc_ = -1;
    int savedGyro_ = -1;
};
