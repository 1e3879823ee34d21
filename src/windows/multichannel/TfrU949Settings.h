#pragma once
// The conductivity sub-sensor's page: two ranges, the first shown until the sensor answers; a range
// reply that is not a digit means the first. The page keeps no range in the experiment's settings.
#include "TfrRangeSettings.h"

class TfrU949Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrU949Settings(QWidget* parent = nullptr);
    bool ParseReply(const QString& request, const QString& reply) override;
};
