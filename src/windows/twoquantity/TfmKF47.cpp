#include "TfmKF47.h"

namespace {

tTwoQuantityModel KF47Model() {
    tTwoQuantityModel m;
    m.Pages = {QStringLiteral("F(X)"), QStringLiteral("F(t); X(t)")};
    m.FirstPage = 0;
    m.Channels = {QStringLiteral("Усилие"), QStringLiteral("Перемещение")};
    m.XYLeft = QStringLiteral("F, Н");
    m.XYBottom = QStringLiteral("X, мм");
    m.TimeLeft1 = QStringLiteral("F, Н");
    m.TimeLeft2 = QStringLiteral("X, мм");
    return m;
}

}  // namespace

TfmKF47::TfmKF47(QWidget* owner) : TfmTwoQuantity(owner, KF47Model()) {
    setObjectName(QStringLiteral("fmKF47"));
}
