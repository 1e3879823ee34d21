#include "tSensorWindowTable.h"

#include <QRegularExpression>

namespace {

using F = tWindowFamily;
using C = tWindowCondition;

tSensorWindowRow Row(int order, QStringList codes, const char* className, F family, C condition = C::None) {
    return {order, std::move(codes), QString::fromLatin1(className), family, condition};
}

// Tried from the top; the first row whose codes hold the code exactly and whose condition holds wins.
std::vector<tSensorWindowRow> MakeRows() {
    return {
        Row(1, {"F727"}, "TfmF727", F::Dat),
        Row(2, {"F729"}, "TfmF729", F::Dat),
        Row(3, {"G746"}, "TfmG746", F::Bin),
        Row(4, {"G747"}, "TfmG747", F::Bin),
        Row(5, {"G749"}, "TfmG749", F::Bin),
        Row(6, {"R140"}, "TfmR140", F::Dat),
        Row(7, {"S747"}, "TfmS747", F::Calibrated),
        Row(8, {"L247"}, "TfmL247", F::Calibrated),
        Row(9, {"J449"}, "TfmJ449", F::Dat),
        Row(10, {"R273"}, "TfmR273", F::Dat),
        Row(11, {"D941"}, "TfmD941", F::Calibrated),
        Row(12, {"Q646"}, "TfmQ646", F::Calibrated),
        Row(13, {"S042"}, "TfmS042", F::Calibrated),
        Row(14, {"G072"}, "TfmG072", F::Dat),
        Row(15, {"U940"}, "TfmU940", F::Calibrated),
        Row(16, {"V664"}, "TfmV664", F::Calibrated),
        Row(17, {"W747"}, "TfmW747", F::Calibrated),
        Row(18, {"W749"}, "TfmW749", F::Calibrated),
        Row(19, {"V349"}, "TfmDatSensor", F::Dat),
        Row(20, {"G079"}, "TfmG079", F::Dat),
        Row(21, {"V079", "V099"}, "TfmV0U9", F::Dat),
        Row(22, {"UU47"}, "TfmMeasureMDI", F::Measure),
        Row(23, {"U079"}, "TfmU079", F::Calibrated),
        Row(24, {"L547"}, "TfmL547", F::DatC),
        Row(25, {"Q947"}, "TfmQ947", F::Dat),
        Row(26, {"V610"}, "TfmV610", F::DatC),
        Row(27, {"U076"}, "TfmU076", F::Dat),
        Row(28, {"V677", "V679", "V607", "V609", "V676", "V671", "V697", "V699"}, "TfmV6UU", F::Calibrated),
        Row(29, {"R564"}, "TfmR564", F::Dat, C::DateWithoutDot),
        Row(30, {"R564"}, "TfmR61U", F::Calibrated, C::DateWithDot),
        Row(31, {"V999"}, "TfmV999", F::DatC),
        Row(32, {"U949"}, "TfmU949", F::Calibrated),
        Row(33, {"L147"}, "TfmL147V2", F::Dat),
        Row(34, {"U947"}, "TfmU947", F::Calibrated),
        Row(35, {"U747"}, "TfmU747", F::Calibrated),
        Row(36, {"L647"}, "TfmL647", F::Calibrated),
        Row(37, {"G047"}, "TfmG047", F::Calibrated),
        Row(38, {"O747"}, "TfmO747", F::Calibrated),
        Row(39, {"KF47"}, "TfmKF47", F::DatC),
        Row(40, {"KF49"}, "TfmKF49", F::DatC),
        Row(41, {"S617", "S697", "S619", "S677"}, "TfmS617", F::DatC),
        Row(42, {"S947", "S949"}, "TfmS947", F::Dat),
        Row(43, {"N749", "Q747", "Q040", "Q047", "Q774"}, "TfmN749", F::Calibrated),
        Row(44, {"D947", "D647", "D747"}, "TfmD947", F::Calibrated),
        Row(45, {"D047"}, "TfmD047", F::Calibrated),
        Row(46, {"D147", "D177", "D197"}, "TfmD147", F::Calibrated),
        Row(47, {"D149", "D174"}, "TfmD149", F::Calibrated),
        Row(48, {"F647"}, "TfmF647", F::Calibrated),
        Row(49, {"G647"}, "TfmG647", F::Calibrated),
        Row(50, {"X744"}, "TfmX744", F::DatC),
        Row(51, {"N747"}, "TfmN747", F::Calibrated),
        Row(52, {"R747", "R740"}, "TfmR747", F::Dat),
        Row(53, {"R746"}, "TfmR746", F::Dat),
        Row(54, {"R777", "R770"}, "TfmR777", F::Dat),
        Row(55, {"R773"}, "TfmR773", F::Dat),
        Row(56, {"R447"}, "TfmR447", F::Dat),
        Row(57, {"L747"}, "TfmL747", F::Dat),
        Row(58, {"L947"}, "TfmL947", F::Dat),
        Row(59, {"V647", "V147"}, "TfmV647", F::Calibrated),
        Row(60, {"V649"}, "TfmV649", F::Calibrated),
        Row(61, {"V843"}, "TfmV843", F::Calibrated),
        Row(62, {"G947"}, "TfmG947", F::Dat),
        Row(63, {"S047"}, "TfmS047", F::Calibrated),
        Row(64, {"V047"}, "TfmV047", F::Dat),
        Row(65, {"V007"}, "TfmV007", F::Dat),
        Row(66, {"L149", "L179"}, "TfmL149", F::Dat),
        Row(67, {"L199"}, "TfmL199", F::Dat),
        Row(68, {"Y747"}, "TfmY747", F::Dat),
        Row(69, {"T747"}, "TfmT747", F::DatC),
        Row(70, {"F549"}, "TfmF549", F::Calibrated),
        Row(71, {"F547", "F540"}, "TfmF547", F::Calibrated),
        Row(72, {"G547"}, "TfmG547", F::Bin),
        Row(73, {"D077"}, "TfmD077", F::DatC),
        Row(74, {"Y749", "Y947", "Y949", "V947", "V949"}, "TfmV949", F::Dat),
        // For S040 the window's left axis reads "B, мкТл" (set by the window's creator).
        Row(75, {"S049", "S040", "S046"}, "TfmMagnetSensor", F::Calibrated),
        Row(76, {"S617-7", "S617-9", "S6177", "S6179", "D949", "S647"}, "TfmDatAMeasureMDI", F::Dat,
            C::ZorvikBox),
        Row(77, {"S647"}, "TfmS647", F::Calibrated),
        Row(78, {"F749"}, "TfmF749", F::DatC),
        Row(79, {"R617", "R619", "R610", "R616"}, "TfmR61U", F::Calibrated),
        Row(80, {"R611"}, "TfmR611", F::Calibrated),
        Row(81, {"R613"}, "TfmR613", F::Calibrated),
        Row(82, {"F147"}, "TfmF147", F::Calibrated),
        Row(83, {"G577"}, "TfmG577", F::Bin),
        Row(84, {}, "TfmMultiSensor", F::Calibrated, C::MultiSensorRule),
        Row(85, {}, "TfmUnknown", F::Calibrated, C::AnyCode),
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
