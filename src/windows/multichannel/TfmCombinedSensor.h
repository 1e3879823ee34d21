#pragma once
// The window of a combined sensor: one device measuring a fixed set of quantities at once, streamed as
// its channels, drawn together on the multichannel percent plot. The channel table is fixed when the
// window is made (names, scale ends, lines and labels); the sensor is only asked, channel by channel,
// for captions, units, scale ends and its calibration tables ("SRC_CHANNEL=<n>" selects the channel
// the queries answer for), and the logarithmic scale belongs to a channel's place in the table. The
// curves start afresh at every measurement; the add button writes channel 0's point in its own units.
#include <QColor>
#include <QStringList>
#include <vector>

#include "TfmMultiChannel.h"

class TfmCombinedSensor : public TfmMultiChannel {
    Q_OBJECT
public:
    // One channel of the fixed table.
    struct tFixedChannel {
        const char* name;
        const char* units;  // built-in units, empty for none
        double min, max;
        int line;  // the number of its line and label: Line<n>, lb<n>
        QColor colour;
    };

    ~TfmCombinedSensor() override;

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    void OnSetSrcChannel(const QString& request, const QString& reply, bool& handled) override;
    void OnGetSrcChannel(const QString& request, const QString& reply, bool& handled) override;

    void Init() override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;
    bool IsLogChannel(int channel) const override;
    void RefreshReadouts() override;

    // Handlers of the controls and actions.
    virtual void cbChannelChange();
    void cbInterpolChange();
    // Vertical markers only: these windows offer no horizontal ones.
    void Plot0MouseUp(TMouseButton button, int x, int y);

    // The engine's state with the marker readout.
    Q_INVOKABLE QJsonObject State();

protected:
    // logChannel: the place of the channel drawn on the logarithmic scale.
    TfmCombinedSensor(QWidget* owner, const std::vector<tFixedChannel>& table, int logChannel);
    // The readouts follow the values of the table's last channel.
    bool ReadoutsDue(unsigned char channel) override;
    // A label's reading: "Caption[, Units]=value   ", without the name for an empty caption.
    QString ReadingText(const tMultiSensorInfo& c, const QString& value) const override;

private:
    // The line of the first shown channel: the markers stand on its samples.
    const Tsp_XYLine* FirstShownLine() const;
    // Places the moving marker on the sample nearest to x of the first shown line and reads every
    // shown channel there; false when no line is shown or it has no samples.
    bool MarkSample(double x);
    QString XCaption() const;
    int logChannel_;
};
