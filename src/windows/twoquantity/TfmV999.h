#pragma once
// The window of the current-voltage sensor V999: I(U) and I(t) over U(t), the measuring range of each
// channel chosen in the range dialog ("GAIN"), the axis captions taken from the sensor, and the
// experiment keys it reads and writes. Its channel command is "SUB_CHANNEL".
#include <QPointer>

#include "TfmTwoQuantity.h"
#include "TfmV999_Params.h"

class TfmV999 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmV999(QWidget* owner);

    // The third reply handler: the answer to "GAIN=?".
    virtual void OnGetGain(const QString& request, const QString& reply, bool& handled);

    void ReleaseResources() override;
    void InitExperiment(const tMySensor& sensor) override;
    void WriteDescriptor(TIniFile* ini, QString section) override;
    void OnGetCaption(const QString& request, const QString& reply, bool& handled) override;
    void OnGetUnits(const QString& request, const QString& reply, bool& handled) override;
    void cbChannelChange() override;

    void acToolsParamsExecute();

    QPointer<TfmV999_Params> FParams;
    QAction* acToolsParams = nullptr;

protected:
    void InitChannel(int channel) override;
};
