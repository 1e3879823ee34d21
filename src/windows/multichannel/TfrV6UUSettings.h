#pragma once
// The voltage and current sub-sensors' page: direct or alternating signal; V673 adds its range, an
// index choice whose script lines follow the signal's.
#include "TfrSettings.h"

class TfrV6UUSettings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrV6UUSettings(QWidget* parent = nullptr);
    void GetQueryScript(QStringList* lines) override;
    void SaveState() override;
    void RestoreState() override;
    // Raises "Unknown signal type" when no signal type is chosen.
    void GetApplyScript(QStringList* lines) override;
    void LoadSettings(const QStringList& values) override;
    // Raises "Invalid voltage response" for a signal letter other than D and A.
    bool ParseReply(const QString& request, const QString& reply) override;

    QComboBox* cbSignal = nullptr;

private:
    int savedSignal_ = -1;
};

class TfrV673Settings : public TfrV6UUSettings {
    Q_OBJECT
public:
    explicit TfrV673Settings(QWidget* parent = nullptr);
    // Raises "Unknown range" without a chosen range, before anything is written.
    void GetApplyScript(QStringList* lines) override;

    QComboBox* cbRange = nullptr;
};
