#include "TfmS047.h"

TfmS047::TfmS047(QWidget* owner) : TfmProbeSensor(owner, "fmS047", QStringLiteral("±40 мТл"), 0) {}
