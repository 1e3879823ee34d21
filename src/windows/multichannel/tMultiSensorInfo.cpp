/*
 * Builds the texts shown for a channel and picks its settings page. The legend is composed once,
 * as parts, and GetLegend only joins their texts, so the plain string and the line's parts cannot
 * drift apart. The page depends on the hardware name alone, compared with fixed codes.
 */
#include "tMultiSensorInfo.h"

#include "FormatFloat.h"
#include "TfrF547Settings.h"
#include "TfrR61USettings.h"
#include "TfrR773Settings.h"
#include "TfrRangeSettings.h"
#include "TfrU949Settings.h"
#include "TfrV6UUSettings.h"

QString tMultiSensorInfo::GetLegend() const {
    QString legend;
    for (const Tsp_XYDataSeries::LegendPart& part : LegendParts()) legend += part.Text;
    return legend;
}

QList<Tsp_XYDataSeries::LegendPart> tMultiSensorInfo::LegendParts() const {
    // Name "T" with the limits 0 and 100 in the default format joins to " T [0 .. 100]".
    return {Tsp_XYDataSeries::WrittenText(QStringLiteral(" ")),
            {Name, OwnName},
            Tsp_XYDataSeries::WrittenText(QStringLiteral(" [") + FormatFloat(Format, Min) +
                                          QStringLiteral(" .. ") + FormatFloat(Format, Max) +
                                          QStringLiteral("]"))};
}

QString tMultiSensorInfo::GetCaption() const {
    return Units.isEmpty() ? Name : Name + QStringLiteral(", ") + Units;
}

TfrSettings* tMultiSensorInfo::CreateSettingsFrame() const {
    const QString& c = HwName;
    // These five codes share the page that has only the signal choice; V673 gets the derived page
    // because it adds a range.
    if (c == u"V679" || c == u"V677" || c == u"V699" || c == u"V697" || c == u"V696")
        return new TfrV6UUSettings;
    if (c == u"V673") return new TfrV673Settings;
    if (c == u"G079") return new TfrG079Settings;
    if (c == u"S047") return new TfrS047Settings;
    if (c == u"S072") return new TfrS072Settings;
    if (c == u"D971") return new TfrD971Settings;
    if (c == u"R617") return new TfrR61USettings;
    if (c == u"F547") return new TfrF547Settings;
    if (c == u"U949") return new TfrU949Settings;
    if (c == u"R773") return new TfrR773Settings;
    if (c == u"U970") return new TfrU970Settings;
    return nullptr;
}
