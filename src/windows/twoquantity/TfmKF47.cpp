/*
 * Gives the two-quantity window its force and displacement captions and channel names; Model() is
 * static, so another window can start from it.
 */
#include "TfmKF47.h"

tTwoQuantityModel TfmKF47::Model() {
    tTwoQuantityModel m;
    m.SetQuantities(QStringLiteral("F(X)"), QStringLiteral("F(t); X(t)"), QStringLiteral("F, Н"),
                    QStringLiteral("X, мм"));
    m.Channels = {QStringLiteral("Усилие"), QStringLiteral("Перемещение")};
    return m;
}

TfmKF47::TfmKF47(QWidget* owner) : TfmTwoQuantity(owner, Model()) {
    setObjectName(QStringLiteral("fmKF47"));
}
