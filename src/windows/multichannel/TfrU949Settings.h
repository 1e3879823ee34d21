#pragma once
// The conductivity sub-sensor's page: two ranges; a range reply that is not a digit means the first.
#include "TfrSettings.h"

class TfrU949Settings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrU949Settings(QWidget* parent = nullptr);
    void GetQueryScript(QStringList* lines) override;
    void SaveState() override;
    void RestoreState() override;
    void GetApplyScript(QStringList* lines) override;
    bool ParseReply(const QString& request, const QString& reply) override;

    QComboBox* cbRange = nullptr;

private:
    int savedRange_ = -1;
};
