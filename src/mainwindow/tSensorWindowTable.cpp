#include "tSensorWindowTable.h"

#include <QRegularExpression>
#include <type_traits>

#include "TfmD047.h"
#include "TfmD077.h"
#include "TfmD147.h"
#include "TfmD149.h"
#include "TfmD941.h"
#include "TfmD947.h"
#include "TfmDatAMeasureMDI.h"
#include "TfmDatSensor.h"
#include "TfmF147.h"
#include "TfmF547.h"
#include "TfmF549.h"
#include "TfmF647.h"
#include "TfmF727.h"
#include "TfmF729.h"
#include "TfmF749.h"
#include "TfmG047.h"
#include "TfmG072.h"
#include "TfmG079.h"
#include "TfmG547.h"
#include "TfmG577.h"
#include "TfmG647.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "TfmG749.h"
#include "TfmG947.h"
#include "TfmJ449.h"
#include "TfmKF47.h"
#include "TfmKF49.h"
#include "TfmL147V2.h"
#include "TfmL149.h"
#include "TfmL199.h"
#include "TfmL247.h"
#include "TfmL547.h"
#include "TfmL647.h"
#include "TfmL747.h"
#include "TfmL947.h"
#include "TfmMagnetSensor.h"
#include "TfmMeasureMDI.h"
#include "TfmMultiSensor.h"
#include "TfmN747.h"
#include "TfmN749.h"
#include "TfmO747.h"
#include "TfmQ646.h"
#include "TfmQ947.h"
#include "TfmR140.h"
#include "TfmR273.h"
#include "TfmR447.h"
#include "TfmR564.h"
#include "TfmR611.h"
#include "TfmR613.h"
#include "TfmR61U.h"
#include "TfmR746.h"
#include "TfmR747.h"
#include "TfmR773.h"
#include "TfmR777.h"
#include "TfmS042.h"
#include "TfmS047.h"
#include "TfmS617.h"
#include "TfmS647.h"
#include "TfmS747.h"
#include "TfmS947.h"
#include "TfmT747.h"
#include "TfmU076.h"
#include "TfmU079.h"
#include "TfmU747.h"
#include "TfmU940.h"
#include "TfmU947.h"
#include "TfmU949.h"
#include "TfmUnknown.h"
#include "TfmV007.h"
#include "TfmV047.h"
#include "TfmV0U9.h"
#include "TfmV610.h"
#include "TfmV647.h"
#include "TfmV649.h"
#include "TfmV664.h"
#include "TfmV6UU.h"
#include "TfmV843.h"
#include "TfmV949.h"
#include "TfmV999.h"
#include "TfmW747.h"
#include "TfmW749.h"
#include "TfmX744.h"
#include "TfmY747.h"

namespace {

using F = tWindowFamily;
using C = tWindowCondition;

// The window class W opens for the codes; the row names W by its class name.
template <class W>
tSensorWindowRow Row(QStringList codes, F family, C condition = C::None) {
    // Without its own Q_OBJECT a class would carry its base's name.
    static_assert(std::is_same_v<decltype(&W::qt_metacall), int (W::*)(QMetaObject::Call, int, void**)>,
                  "a window class of the table declares Q_OBJECT");
    return {std::move(codes), QString::fromLatin1(W::staticMetaObject.className()), family, condition,
            [](QWidget* owner) -> TfmMeasureMDI* { return new W(owner); }};
}

// Tried from the top; the first row whose codes hold the code exactly and whose condition holds wins.
std::vector<tSensorWindowRow> MakeRows() {
    return {
        Row<TfmF727>({"F727"}, F::Dat),
        Row<TfmF729>({"F729"}, F::Dat),
        Row<TfmG746>({"G746"}, F::Bin),
        Row<TfmG747>({"G747"}, F::Bin),
        Row<TfmG749>({"G749"}, F::Bin),
        Row<TfmR140>({"R140"}, F::Dat),
        Row<TfmS747>({"S747"}, F::Calibrated),
        Row<TfmL247>({"L247"}, F::Calibrated),
        Row<TfmJ449>({"J449"}, F::Dat),
        Row<TfmR273>({"R273"}, F::Dat),
        Row<TfmD941>({"D941"}, F::Calibrated),
        Row<TfmQ646>({"Q646"}, F::Calibrated),
        Row<TfmS042>({"S042"}, F::Calibrated),
        Row<TfmG072>({"G072"}, F::Dat),
        Row<TfmU940>({"U940"}, F::Calibrated),
        Row<TfmV664>({"V664"}, F::Calibrated),
        Row<TfmW747>({"W747"}, F::Calibrated),
        Row<TfmW749>({"W749"}, F::Calibrated),
        Row<TfmDatSensor>({"V349"}, F::Dat),
        Row<TfmG079>({"G079"}, F::Dat),
        Row<TfmV0U9>({"V079", "V099"}, F::Dat),
        Row<TfmMeasureMDI>({"UU47"}, F::Measure),
        Row<TfmU079>({"U079"}, F::Calibrated),
        Row<TfmL547>({"L547"}, F::DatC),
        Row<TfmQ947>({"Q947"}, F::Dat),
        Row<TfmV610>({"V610"}, F::DatC),
        Row<TfmU076>({"U076"}, F::Dat),
        Row<TfmV6UU>({"V677", "V679", "V607", "V609", "V676", "V671", "V697", "V699"}, F::Calibrated),
        Row<TfmR564>({"R564"}, F::Dat, C::DateWithoutDot),
        Row<TfmR61U>({"R564"}, F::Calibrated, C::DateWithDot),
        Row<TfmV999>({"V999"}, F::DatC),
        Row<TfmU949>({"U949"}, F::Calibrated),
        Row<TfmL147V2>({"L147"}, F::Dat),
        Row<TfmU947>({"U947"}, F::Calibrated),
        Row<TfmU747>({"U747"}, F::Calibrated),
        Row<TfmL647>({"L647"}, F::Calibrated),
        Row<TfmG047>({"G047"}, F::Calibrated),
        Row<TfmO747>({"O747"}, F::Calibrated),
        Row<TfmKF47>({"KF47"}, F::DatC),
        Row<TfmKF49>({"KF49"}, F::DatC),
        Row<TfmS617>({"S617", "S697", "S619", "S677"}, F::DatC),
        Row<TfmS947>({"S947", "S949"}, F::Dat),
        Row<TfmN749>({"N749", "Q747", "Q040", "Q047", "Q774"}, F::Calibrated),
        Row<TfmD947>({"D947", "D647", "D747"}, F::Calibrated),
        Row<TfmD047>({"D047"}, F::Calibrated),
        Row<TfmD147>({"D147", "D177", "D197"}, F::Calibrated),
        Row<TfmD149>({"D149", "D174"}, F::Calibrated),
        Row<TfmF647>({"F647"}, F::Calibrated),
        Row<TfmG647>({"G647"}, F::Calibrated),
        Row<TfmX744>({"X744"}, F::DatC),
        Row<TfmN747>({"N747"}, F::Calibrated),
        Row<TfmR747>({"R747", "R740"}, F::Dat),
        Row<TfmR746>({"R746"}, F::Dat),
        Row<TfmR777>({"R777", "R770"}, F::Dat),
        Row<TfmR773>({"R773"}, F::Dat),
        Row<TfmR447>({"R447"}, F::Dat),
        Row<TfmL747>({"L747"}, F::Dat),
        Row<TfmL947>({"L947"}, F::Dat),
        Row<TfmV647>({"V647", "V147"}, F::Calibrated),
        Row<TfmV649>({"V649"}, F::Calibrated),
        Row<TfmV843>({"V843"}, F::Calibrated),
        Row<TfmG947>({"G947"}, F::Dat),
        Row<TfmS047>({"S047"}, F::Calibrated),
        Row<TfmV047>({"V047"}, F::Dat),
        Row<TfmV007>({"V007"}, F::Dat),
        Row<TfmL149>({"L149", "L179"}, F::Dat),
        Row<TfmL199>({"L199"}, F::Dat),
        Row<TfmY747>({"Y747"}, F::Dat),
        Row<TfmT747>({"T747"}, F::DatC),
        Row<TfmF549>({"F549"}, F::Calibrated),
        Row<TfmF547>({"F547", "F540"}, F::Calibrated),
        Row<TfmG547>({"G547"}, F::Bin),
        Row<TfmD077>({"D077"}, F::DatC),
        Row<TfmV949>({"Y749", "Y947", "Y949", "V947", "V949"}, F::Dat),
        // For S040 the window's left axis reads "B, мкТл" (set by the window's creator).
        Row<TfmMagnetSensor>({"S049", "S040", "S046"}, F::Calibrated),
        Row<TfmDatAMeasureMDI>({"S617-7", "S617-9", "S6177", "S6179", "D949", "S647"}, F::Dat, C::ZorvikBox),
        Row<TfmS647>({"S647"}, F::Calibrated),
        Row<TfmF749>({"F749"}, F::DatC),
        Row<TfmR61U>({"R617", "R619", "R610", "R616"}, F::Calibrated),
        Row<TfmR611>({"R611"}, F::Calibrated),
        Row<TfmR613>({"R613"}, F::Calibrated),
        Row<TfmF147>({"F147"}, F::Calibrated),
        Row<TfmG577>({"G577"}, F::Bin),
        Row<TfmMultiSensor>({}, F::Calibrated, C::MultiSensorRule),
        Row<TfmUnknown>({}, F::Calibrated, C::AnyCode),
    };
}

bool Holds(const tSensorWindowRow& row, const QString& code, const QString& dateText,
           const QString& deviceName) {
    switch (row.Condition) {
        case C::None:
            return true;
        case C::DateWithoutDot:
            return !dateText.contains(u'.');
        case C::DateWithDot:
            return dateText.contains(u'.');
        case C::ZorvikBox:
            return deviceName == QLatin1String("Zorvik-Box");
        case C::MultiSensorRule:
            return tSensorWindowTable::CodeNumber(code) == -1;
        case C::AnyCode:
            return true;
    }
    return false;
}

}  // namespace

const std::vector<tSensorWindowRow>& tSensorWindowTable::Rows() {
    static const std::vector<tSensorWindowRow> rows = MakeRows();
    return rows;
}

const tSensorWindowRow& tSensorWindowTable::Choose(const QString& code, const QString& dateText,
                                                   const QString& deviceName) {
    const std::vector<tSensorWindowRow>& rows = Rows();
    for (const tSensorWindowRow& row : rows) {
        const bool rule = row.Codes.isEmpty();
        if ((rule || row.Codes.contains(code, Qt::CaseSensitive)) && Holds(row, code, dateText, deviceName))
            return row;
    }
    return rows.back();
}

int tSensorWindowTable::CodeNumber(const QString& code) {
    // A decimal integer with an optional sign and nothing else; a shorter code gives what there is.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString part = code.mid(1, 3);
    if (!number.match(part).hasMatch()) return -1;
    return part.toInt();
}

QString tSensorWindowTable::FamilyClass(tWindowFamily family) {
    switch (family) {
        case F::Measure:
            return QStringLiteral("TfmMeasureMDI");
        case F::Bin:
            return QStringLiteral("TfmBinMeasureMDI");
        case F::Dat:
            return QStringLiteral("TfmDatMeasureMDI");
        case F::DatC:
            return QStringLiteral("TfmDatCMeasureMDI");
        case F::Calibrated:
            return QStringLiteral("TfmCalibratedSensor");
    }
    return QString();
}
