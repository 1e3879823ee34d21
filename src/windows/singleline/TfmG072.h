#pragma once
// The range window of G072: its top range reads 0..180000 (the sensor reports 200000, but measures
// only to 180000), and start-up sets the sensor to its third range.
#include "TfmG079.h"

class TfmG072 : public TfmG079 {
    Q_OBJECT
public:
    explicit TfmG072(QWidget* owner);

    void Init() override;
    void OnReply(const QString& request, const QString& reply, bool showErrors) override;

    // The range start-up chooses.
    static constexpr int kStartRange = 2;

protected:
    QString RangeText(const QString& reply) const override;
};
