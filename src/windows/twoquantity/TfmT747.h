#pragma once
// The window of the pressure and temperature sensor T747: P(T) and P(t) over T(t). Its channel
// command is "SUBCHANNEL"; the resolution of its thermometer is chosen in cbBits ("DS_MODE"). Each
// point averages all the pairs that are there once the averaging count is reached.
#include "TfmTwoQuantity.h"

class TfmT747 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmT747(QWidget* owner);

    // The third reply handler: the answer to "DS_MODE=?".
    virtual void OnGetDsMode(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    // The table window's own mode reply: this sensor describes itself anew in each mode.
    void OnSetMode(const QString& request, const QString& reply, bool& handled) override;

    void cbBitsChange();

    Tsp_XYPlot* PlotPT = nullptr;
    Tsp_XYPlot* PlotP = nullptr;
    Tsp_XYPlot* PlotT = nullptr;
    Tsp_XYLine* LinePT = nullptr;
    Tsp_XYLine* LineP = nullptr;
    Tsp_XYLine* LineT = nullptr;
    QComboBox* cbBits = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
