#pragma once
// The window of the force and displacement rig KF49: force over displacement on the page "F(X)",
// force and displacement over time on the page "F(t); X(t)", paired and averaged by the two-quantity
// engine (each point at the start of its block). The force channel also has a measuring range
// (cbRange) and a tare ("BALANCE"); the page captions and the axes take the channels' captions and
// units from the sensor. Marked points go to the processing table as (displacement, force).
#include <QJsonObject>
#include <QStringList>

#include "TfmTwoQuantity.h"

class QToolButton;

class TfmKF49 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmKF49(QWidget* owner);

    // The third reply handler: the answer to the range's command head.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void OnSetSrcChannel(const QString& request, const QString& reply, bool& handled) override;
    void OnGetSrcChannel(const QString& request, const QString& reply, bool& handled) override;
    void OnGetCaption(const QString& request, const QString& reply, bool& handled) override;
    void OnGetUnits(const QString& request, const QString& reply, bool& handled) override;
    void OnSetMode(const QString& request, const QString& reply, bool& handled) override;
    void ExportToList(QStringList* lines) override;
    void cbChannelChange() override;

    // Handlers of the controls and actions.
    void sbBalanceClick();
    void cbRangeChange();

    // What the scripted run's state tells of the window: the page captions, the channel and range.
    Q_INVOKABLE QJsonObject State() const;

    // How long the tare takes in the sensor (milliseconds); the window waits that long.
    static constexpr int kBalanceMs = 3000;

    // State.
    QString FDispCaption;
    QString FDispUnits;
    QStringList FPageCaptions;

    QToolButton* sbBalance = nullptr;
    QComboBox* cbRange = nullptr;

protected:
    void InitChannel(int channel) override;

private:
    void SendAll(std::initializer_list<const char*> commands);
    void ShowForceChoices(int channel, bool withRange);
};
