#pragma once
// Number texts by FormatFloat patterns ("0.###", "###0.0#", "0.00E+00", "#,##0.00", sections
// "pos;neg;zero", quoted literals), with the process-wide decimal separator.
#include <QString>

QString FormatFloat(const QString& pattern, double value);
