// The computed columns of a batch write and of stored rows loaded with an experiment, stored value by
// stored value, against what the table gave before its numbers were kept as numbers on the way: the
// formulas read a value exactly as its text in the variable list reads (a display format's rounding
// included), whatever the kind of the column and the cell.
#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "ProcessTable.h"
#include "ProcessTestSupport.h"
#include "SeparatorScope.h"

namespace {

// The batch's seventh record holds these in _T, _V and D. The cells keep them as nan and inf, but
// a formula that reads one leaves its own cell empty; only :N/3, which reads the 3 in N, still
// gives 1.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every stored value of a record, to the bit: doubles with 17 digits and their sign, integers, texts;
// "-" for an empty cell.
QString RecordText(TJvMemoryData* t, int r) {
    QStringList cells;
    for (int i = 0; i < t->FieldCount(); ++i) {
        const QVariant v = t->StoredValue(r, i);
        // An invalid variant is a cell that holds nothing. It has to stay distinct from an empty
        // text, which prints as a pair of quotes: the sixth record's S is "-" in kBatch but "" in
        // kStored.
        if (!v.isValid()) {
            cells << "-";
        } else if (v.metaType().id() == QMetaType::Double) {
            // The longest output of %.17g has 24 characters (sign, 17 digits, point, e-308), so 40
            // leaves room. Seventeen digits tell any two doubles apart, and a negative zero prints
            // as -0.
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", v.toDouble());
            cells << QString::fromLatin1(buf);
        } else if (v.metaType().id() == QMetaType::Int) {
            // The prefix makes the kind of the value part of the comparison: an integer 100 gives
            // i100, a double 100 gives 100, so a column that changed its type would show.
            cells << QStringLiteral("i%1").arg(v.toInt());
        } else {
            cells << u'"' + v.toString() + u'"';
        }
    }
    return cells.join(u' ');
}

QStringList TableText(TJvMemoryData* t) {
    QStringList records;
    for (int r = 0; r < t->RecordCount(); ++r) records << RecordText(t, r);
    return records;
}

// Values of every kind, a display format that rounds, computed columns of each kind of field, a
// division by zero, a text that is no variable, a parameter and the previous row's value.
QStringList Definition() {
    // Fields count from 0: the first five are entered, the other eight are computed from them. The
    // last, :S*2, stays empty in every expected record, even where S holds the text 2.
    QStringList d = FloatFields({"_T", "_V", "N", "D", "S", ":_V*2+:_T", ":N/3", ":D*10", ":_V/(:_T-1)",
                                 ":_V*1000", ":_T/7", ":_V*:Source_k-:Temp__V_PREV", ":S*2"});
    // The replacement finds its line by exact text, so each field listed here must stand in the
    // list as FLOAT beforehand; otherwise indexOf gives -1, which is no valid position for
    // replace.
    for (const auto& [field, type] : {std::pair{2, "INTEGER"}, {4, "STRING"}, {9, "INTEGER"}, {10, "STRING"}})
        d.replace(d.indexOf(QStringLiteral("Field%1_Type=FLOAT").arg(field)),
                  QStringLiteral("Field%1_Type=%2").arg(field).arg(type));
    // Formulas see D as rounded by this format while the cell keeps its full value: 1.005 is
    // stored as 1.0049999999999999, reads as 1.01, and :D*10 gives 10.1.
    d << "Field3_DisplayFormat=0.00";
    return d;
}

// Captured from the table before.
const QStringList kBatch = {
    R"(0 0.10000000000000001 i1 1.0049999999999999 "a" 0.20000000000000001 0.33333333333333331 10.1 -0.10000000000000001 i100 "0" - -)",
    R"(0.33333333333333331 0.33333333333333331 i-2 2.6749999999999998 "1,5" 0.99999999999999889 -0.66666666666666663 26.800000000000001 -0.49999999999999928 i333 "0.0476190476190476" - -)",
    R"(0.001 1e+20 i2147483647 -0 "" 2e+20 715827882.33333337 0 -1.001001001001001e+20 - "0.000142857142857143" - -)",
    R"(2.5 -0 i0 9.9999999999999995e-08 "x" 2.5 0 0 0 i0 "0.357142857142857" - -)",
    R"(1.0000000000000001e-05 123456789.12345679 - 3.1415899999999999 "text" 246913578.24692401 - 31.400000000000002 -123458023.70369403 - "1.42857142857143E-6" - -)",
    R"(- 5 i7 - - - 2.3333333333333335 - - i5000 - - -)",
    R"(nan inf i3 nan "n" - 1 - - - - - -)",
    R"(0.30000000000000004 666666666666666.62 i5 0.125 "z" 1333333333333334.2 1.6666666666666667 1.3 -952380952380952.88 - "0.0428571428571429" - -)",
    R"(123456789012345.5 0.30000000000000004 i6 99.995000000000005 "w" 123456789012346.59 2 1000 2.4300000218700134e-15 i300 "17636684144620.9" - -)",
    R"(1 7 i8 2 "q" 15 2.6666666666666665 20 - i7000 "0.142857142857143" - -)",
    R"(-1e-300 1.0000000000000001e+300 i-7 1000000000000000 "2" 2.0000000000000001e+300 -2.3333333333333335 10000000000000000 -1.0000000000000001e+300 - "-1.42857142857143E-301" - -)",
    R"(1234.5678 -98765.432100000005 i9 -0.0050000000000000001 "y" -196296.29640000002 3 -0.10000000000000001 -80.064859102191221 i-98765432 "176.366828571429" - -)",
};
// The differences from kBatch come from reading texts: abc, 1e400 and NAN leave empty cells, as do
// 9.5 and 99999999999 in the integer column. The previous-row column is filled here from the
// second record on: 0.333333333333333*2.5-0.1 gives 0.7333333333333325. It is empty again where
// this row's or the previous row's _V is empty.
const QStringList kStored = {
    R"(0 0.10000000000000001 i1 1.0049999999999999 "a" 0.20000000000000001 0.33333333333333331 10.1 -0.10000000000000001 i100 "0" - -)",
    R"(0.33333333333333298 0.33333333333333331 i-2 2.6749999999999998 "1,5" 0.99999999999999889 -0.66666666666666663 26.800000000000001 -0.49999999999999928 i333 "0.0476190476190476" 0.7333333333333325 -)",
    R"(0.001 1e+20 i2147483647 -0 "" 2e+20 715827882.33333337 0 -1.001001001001001e+20 - "0.000142857142857143" 2.5e+20 -)",
    R"(2.5 -0 i0 9.9999999999999995e-08 "x" 2.5 0 0 0 i0 "0.357142857142857" -1e+20 -)",
    R"(1.0000000000000001e-05 123456789.12345679 - 3.1415899999999999 "text" 246913578.24692401 - 31.400000000000002 -123458023.70369403 - "1.42857142857143E-6" 308641972.80864251 -)",
    R"(- 5 i7 - "" - 2.3333333333333335 - - i5000 - -123456776.623457 -)",
    R"(- - i3 - "n" - 1 - - - - - -)",
    R"(0.30000000000000004 666666666666666.62 i5 0.125 "z" 1333333333333334.2 1.6666666666666667 1.3 -952380952380952.88 - "0.0428571428571429" - -)",
    R"(123456789012345.5 0.30000000000000004 i6 99.995000000000005 "w" 123456789012346.59 2 1000 2.4300000218700134e-15 i300 "17636684144620.9" -666666666666666.25 -)",
    R"(1 7 i8 2 "q"" 15 2.6666666666666665 20 - i7000 "0.142857142857143" 17.199999999999999 -)",
    R"(-1e-300 1.0000000000000001e+300 i-7 1000000000000000 "2" 2.0000000000000001e+300 -2.3333333333333335 10000000000000000 -1.0000000000000001e+300 - "-1.42857142857143E-301" 2.5000000000000001e+300 -)",
    R"(1234.5678 -98765.432100000005 - -0.0050000000000000001 "y" -196296.29640000002 - -0.10000000000000001 -80.064859102191221 i-98765432 "176.366828571429" -1.0000000000000001e+300 -)",
    R"(- 1500 - - "x" 1 2 3 - i1500000 - 102515.43210000001 -)",
    R"(1 - - - - - - - - - "0.142857142857143" - -)",
};

void ExpectRecords(const QStringList& got, const QStringList& expected) {
    // With nothing expected, the records are printed for capture and no comparison is made, so a
    // list passed in here must hold records for the test to check anything.
    if (expected.isEmpty()) {
        for (const QString& r : got) std::printf("    \"%s\",\n", qPrintable(r));
        return;
    }
    // The sizes must agree before the loop, which indexes both lists by the same r. A failed
    // ASSERT leaves only this function, so the calling test goes on to its next part.
    ASSERT_EQ(got.size(), expected.size());
    for (int r = 0; r < got.size(); ++r) EXPECT_EQ(got[r].toStdString(), expected[r].toStdString()) << r;
}

}  // namespace

TEST(ProcessExact, BatchWriteAndStoredRowsComputeAsBefore) {
    const SeparatorScope comma(u',');
    const QVariant e;  // an empty cell
    // Each row gives the five entered fields in order: _T, _V, N, D, S. The second row shows the
    // text rule: 1.0/3 reads as 0.333333333333333, so :_V*2+:_T gives 0.99999999999999889 and not
    // 1.
    const std::vector<std::vector<QVariant>> rows = {
        {0.0, 0.1, 1, 1.005, "a"},
        {1.0 / 3, 1.0 / 3, -2, 2.675, "1,5"},
        {0.001, 1e20, 2147483647, -0.0, ""},
        {2.5, -0.0, 0, 1e-7, "x"},
        {1e-5, 123456789.123456789, e, 3.14159, "text"},
        {e, 5.0, 7, e, e},
        {kNaN, kInf, 3, kNaN, "n"},
        {0.1 + 0.2, 2.0 / 3 * 1e15, 5, 0.125, "z"},
        {123456789012345.5, 0.30000000000000004, 6, 99.995, "w"},
        {1.0, 7.0, 8, 2.0, "q"},
        {-1e-300, 1e300, -7, 1e15, "2"},
        {1234.5678, -98765.4321, 9, -0.005, "y"},
    };
    QStringList batch;
    {
        auto w = LoadProcess({{"tsSourceData.TabVisible=TRUE", "tsTable.Mode=APPEND"},
                              Definition(),
                              {},
                              {"k=2.5", "Note=no number"}});
        TJvMemoryData* t = w->jvmdTable;
        ProcessBatchWrite(t, w.get(), [&] {
            for (const auto& row : rows) {
                t->Append();
                // Only entered fields are set, and an invalid value is skipped so that its cell
                // stays empty. The computed columns are left to the table.
                for (size_t i = 0; i < row.size(); ++i)
                    if (row[i].isValid()) t->SetFieldValue(int(i), row[i]);
                t->Post();
            }
        });
        // The records are read after the batch write has returned, while w, which provides the
        // table, is still in scope.
        batch = TableText(t);
        ExpectRecords(batch, kBatch);
    }
    // The same values as stored rows, with texts of every kind the rows may hold.
    QStringList stored = Definition();
    // RecordCount must match the DataN lines and the size of kStored. The rows vary the notation
    // on purpose: Data3 is split at spaces, the padded 7 in Data5 still reads as an integer, and
    // data13 is found despite its small letter. In Data12 the given 1, 2 and 3 stay in computed
    // columns whose operands are empty.
    stored << "RecordCount=14"
           << "Data0=0,0.1,1,1.005,a"
           << "Data1=0.333333333333333,0.3333333333333333,-2,2.675,\"1,5\""
           << "Data2=0.001,1E20,2147483647,-0,\"\""
           << "Data3=2.5 -0 0 1e-7 x"
           << "Data4=1E-5,123456789.123456789,,3.14159,text"
           << "Data5=,5,\" 7 \",,"
           << "Data6=abc,1e400,3,NAN,n"
           << "Data7=0.30000000000000004,666666666666666.6,5,0.125,z"
           << "Data8=123456789012345.5,0.30000000000000004,6,99.995,w"
           << "Data9=1,7,8,2,\"q\"\"\""
           << "Data10=-1e-300,1e300,-7,1E15,2"
           << "Data11=+1234.5678,-98765.4321,9.5,-0.005,y,"
           << "Data12=\"4,5\",1.5E3,99999999999,\"\"\"\",x,1,2,3"
           << "data13=1";
    auto w = LoadProcess({{"tsSourceData.TabVisible=TRUE", "tsTable.Mode=EDIT"},
                          stored,
                          {},
                          {"k=2.5", "Note=no number"}});
    // Loading alone must have filled the computed columns, since nothing is written to the table
    // between LoadProcess and this comparison.
    ExpectRecords(TableText(w->jvmdTable), kStored);
}
