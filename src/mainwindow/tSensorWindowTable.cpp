/*
 * Maps a sensor's model code, with its date text and device name, to the window class to open. The
 * rows are built once, on first use, and Choose walks them in order, letting Holds test the
 * condition of each row whose codes fit. Two rows without codes close the table: one takes codes
 * whose characters 2 to 4 CodeNumber cannot read as a number, the last takes whatever is left. Row
 * order is therefore part of the behaviour, and a new row belongs above those two.
 */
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

using C = tWindowCondition;

// The window class W opens for the codes; the row names W by its class name.
template <class W>
tSensorWindowRow Row(QStringList codes, C condition = C::None) {
    // Without its own Q_OBJECT a class would carry its base's name.
    static_assert(std::is_same_v<decltype(&W::qt_metacall), int (W::*)(QMetaObject::Call, int, void**)>,
                  "a window class of the table declares Q_OBJECT");
    // The name comes from the class's meta-object, so it cannot drift from the class that is
    // constructed. The lambda captures nothing, which is what lets it convert to the plain
    // function pointer in Create.
    return {std::move(codes), QString::fromLatin1(W::staticMetaObject.className()), condition,
            [](QWidget* owner) -> TfmMeasureMDI* { return new W(owner); }};
}

// Tried from the top; the first row whose codes hold the code exactly and whose condition holds wins.
std::vector<tSensorWindowRow> MakeRows() {
    // R564 and S647 each stand in two rows. The R564 conditions exclude each other, so their order
    // is free, but the conditional S647 row must precede the plain one, which would otherwise win
    // for every device. Codes such as KF47 and UU47 have no number in characters 2 to 4 and reach
    // their own windows only because their rows come before the multi-sensor rule.
    return {
        Row<TfmF727>({"F727"}),
        Row<TfmF729>({"F729"}),
        Row<TfmG746>({"G746"}),
        Row<TfmG747>({"G747"}),
        Row<TfmG749>({"G749"}),
        Row<TfmR140>({"R140"}),
        Row<TfmS747>({"S747"}),
        Row<TfmL247>({"L247"}),
        Row<TfmJ449>({"J449"}),
        Row<TfmR273>({"R273"}),
        Row<TfmD941>({"D941"}),
        Row<TfmQ646>({"Q646"}),
        Row<TfmS042>({"S042"}),
        Row<TfmG072>({"G072"}),
        Row<TfmU940>({"U940"}),
        Row<TfmV664>({"V664"}),
        Row<TfmW747>({"W747"}),
        Row<TfmW749>({"W749"}),
        Row<TfmDatSensor>({"V349"}),
        Row<TfmG079>({"G079"}),
        Row<TfmV0U9>({"V079", "V099"}),
        Row<TfmMeasureMDI>({"UU47"}),
        Row<TfmU079>({"U079"}),
        Row<TfmL547>({"L547"}),
        Row<TfmQ947>({"Q947"}),
        Row<TfmV610>({"V610"}),
        Row<TfmU076>({"U076"}),
        Row<TfmV6UU>({"V677", "V679", "V607", "V609", "V676", "V671", "V697", "V699"}),
        Row<TfmR564>({"R564"}, C::DateWithoutDot),
        Row<TfmR61U>({"R564"}, C::DateWithDot),
        Row<TfmV999>({"V999"}),
        Row<TfmU949>({"U949"}),
        Row<TfmL147V2>({"L147"}),
        Row<TfmU947>({"U947"}),
        Row<TfmU747>({"U747"}),
        Row<TfmL647>({"L647"}),
        Row<TfmG047>({"G047"}),
        Row<TfmO747>({"O747"}),
        Row<TfmKF47>({"KF47"}),
        Row<TfmKF49>({"KF49"}),
        Row<TfmS617>({"S617", "S697", "S619", "S677"}),
        Row<TfmS947>({"S947", "S949"}),
        Row<TfmN749>({"N749", "Q747", "Q040", "Q047", "Q774"}),
        Row<TfmD947>({"D947", "D647", "D747"}),
        Row<TfmD047>({"D047"}),
        Row<TfmD147>({"D147", "D177", "D197"}),
        Row<TfmD149>({"D149", "D174"}),
        Row<TfmF647>({"F647"}),
        Row<TfmG647>({"G647"}),
        Row<TfmX744>({"X744"}),
        Row<TfmN747>({"N747"}),
        Row<TfmR747>({"R747", "R740"}),
        Row<TfmR746>({"R746"}),
        Row<TfmR777>({"R777", "R770"}),
        Row<TfmR773>({"R773"}),
        Row<TfmR447>({"R447"}),
        Row<TfmL747>({"L747"}),
        Row<TfmL947>({"L947"}),
        Row<TfmV647>({"V647", "V147"}),
        Row<TfmV649>({"V649"}),
        Row<TfmV843>({"V843"}),
        Row<TfmG947>({"G947"}),
        Row<TfmS047>({"S047"}),
        Row<TfmV047>({"V047"}),
        Row<TfmV007>({"V007"}),
        Row<TfmL149>({"L149", "L179"}),
        Row<TfmL199>({"L199"}),
        Row<TfmY747>({"Y747"}),
        Row<TfmT747>({"T747"}),
        Row<TfmF549>({"F549"}),
        Row<TfmF547>({"F547", "F540"}),
        Row<TfmG547>({"G547"}),
        Row<TfmD077>({"D077"}),
        Row<TfmV949>({"Y749", "Y947", "Y949", "V947", "V949"}),
        // For S040 the window's left axis reads "B, мкТл" (set by the window's creator).
        Row<TfmMagnetSensor>({"S049", "S040", "S046"}),
        Row<TfmDatAMeasureMDI>({"S617-7", "S617-9", "S6177", "S6179", "D949", "S647"}, C::ZorvikBox),
        Row<TfmS647>({"S647"}),
        Row<TfmF749>({"F749"}),
        Row<TfmR61U>({"R617", "R619", "R610", "R616"}),
        Row<TfmR611>({"R611"}),
        Row<TfmR613>({"R613"}),
        Row<TfmF147>({"F147"}),
        Row<TfmG577>({"G577"}),
        Row<TfmMultiSensor>({}, C::MultiSensorRule),
        Row<TfmUnknown>({}, C::AnyCode),
    };
}

bool Holds(const tSensorWindowRow& row, const QString& code, const QString& dateText,
           const QString& deviceName) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // condition added without a case here.
    switch (row.Condition) {
        case C::None:
            return true;
        case C::DateWithoutDot:
            // An empty date text has no dot either, so R564 without a date opens TfmR564.
            return !dateText.contains(u'.');
        case C::DateWithDot:
            return dateText.contains(u'.');
        case C::ZorvikBox:
            // The whole name must match, case included; a row without a device passes an empty
            // name and fails here.
            return deviceName == QLatin1String("Zorvik-Box");
        case C::MultiSensorRule:
            return tSensorWindowTable::CodeNumber(code) == -1;
        case C::AnyCode:
            return true;
    }
    // Every enumerator returns above; this only serves a value outside the enum.
    return false;
}

}  // namespace

const std::vector<tSensorWindowRow>& tSensorWindowTable::Rows() {
    // Choose hands out references into this vector, so it must not change once built.
    static const std::vector<tSensorWindowRow> rows = MakeRows();
    return rows;
}

// With device "Zorvik-Box", S647 stops at TfmDatAMeasureMDI; with another it goes on to TfmS647.
// D949 has no such second row: with another device it passes the multi-sensor rule too, as its
// number is 949, and ends at TfmUnknown.
const tSensorWindowRow& tSensorWindowTable::Choose(const QString& code, const QString& dateText,
                                                   const QString& deviceName) {
    const std::vector<tSensorWindowRow>& rows = Rows();
    for (const tSensorWindowRow& row : rows) {
        const bool rule = row.Codes.isEmpty();
        // An empty code list means the condition alone decides. Otherwise a whole entry must equal
        // the code: "S617-7" does not match the S617 row, and "s647" matches no row with codes.
        if ((rule || row.Codes.contains(code, Qt::CaseSensitive)) && Holds(row, code, dateText, deviceName))
            return row;
    }
    // The last row accepts any code, so the loop has returned by now; this gives the same row and
    // keeps every path returning a reference.
    return rows.back();
}

int tSensorWindowTable::CodeNumber(const QString& code) {
    // A decimal integer with an optional sign and nothing else; a shorter code gives what there is.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    // Anything after the fourth character is ignored: "S617-7" gives "617". A code of one
    // character or none gives an empty part, which fails the match.
    const QString part = code.mid(1, 3);
    // The pattern is checked first because toInt gives 0 on failure, which would look like the
    // valid number of "000".
    if (!number.match(part).hasMatch()) return -1;
    // Three characters at most cannot overflow an int, and base 10 reads leading zeros plainly:
    // V007 gives 7.
    return part.toInt();
}
