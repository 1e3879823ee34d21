/*
 * Sets up the shared motion window with gyroscope texts and adds line activity read from the
 * sensor's parameters and the areas under the curves between the two markers. The markers' tags
 * hold sample indices, and the integral works from these tags, not from the marker positions. The
 * plot calls back into this window through AfterStaticPlaced, which replaces its usual way of
 * showing the moving marker.
 */
#include "TfmR746.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "ActionList.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"

namespace {

tMotionTexts GyroscopeTexts() {
    return {
        "TfmR746",
        QStringLiteral("w"),
        LoadStr(5374),
        {QStringLiteral("wx = "), QStringLiteral("wy = "), QStringLiteral("wz = "), QStringLiteral("w = ")},
        {QStringLiteral("wx"), QStringLiteral("wy"), QStringLiteral("wz"), QStringLiteral("w")},
        false,
        false};
}

}  // namespace

TfmR746::TfmR746(QWidget* owner) : TfmMotionSensor(owner, GyroscopeTexts()) {
    setObjectName(QStringLiteral("fmR746"));
    setWindowTitle(QStringLiteral("Гироскоп"));
    acToolsIntegral = alMotion->Add(QStringLiteral("acToolsIntegral"), QStringLiteral("&Интеграл..."));
    acToolsIntegral->setToolTip(QStringLiteral("Вычислить площадь под кривой"));
    acToolsIntegral->setVisible(false);
    alMotion->SetExecute(acToolsIntegral, [this](QAction*) { acToolsIntegralExecute(); });
    MotionPlot.AfterStaticPlaced = [this] { ShowMovingAtStart(); };
}

TfmR746::~TfmR746() = default;

void TfmR746::InitExperiment(const tMySensor& sensor) {
    const auto lines = AxisLines();
    for (int i = 0; i < 4; ++i) {
        // Reads Line0_Active to Line3_Active; text that is not a number falls back to 1, so only a
        // value of zero switches a line off.
        const QString value = strlist::Value(sensor.Params, QStringLiteral("Line%1_Active").arg(i));
        lines[i]->SetActive(StrToIntDef(value, 1) != 0);
    }
    TfmMotionSensor::InitExperiment(sensor);
}

void TfmR746::ShowMovingAtStart() {
    // A marker already on show keeps its place; only a hidden one is put on sample 0.
    if (LineMarker0->Visible()) return;
    LineMarker0->SetPosition(0);
    LineMarker0->SetTag(0);
    LineMarker0->SetVisible(true);
    PostMarkerMoved(LineMarker0);
}

void TfmR746::acToolsIntegralExecute() {
    if (!LineMarker0->Visible() || !StaticMarker0->Visible()) {
        MessageBox(LoadStr(6375), LoadStr(20001),
                   MB_OK | MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    // The markers may stand in either order, so the smaller tag becomes the lower bound; equal
    // tags give a sum of 0.
    const int a = std::min(LineMarker0->Tag(), StaticMarker0->Tag());
    const int b = std::max(LineMarker0->Tag(), StaticMarker0->Tag());
    static const char* const names[] = {"Sum(wx)=", "Sum(wy)=", "Sum(wz)=", "Sum(w)="};
    QString text;
    const auto lines = AxisLines();
    for (int i = 0; i < 4; ++i) {
        const Tsp_XYLine* line = lines[i];
        if (!line->Active()) continue;
        double sum = 0;
        // Each step needs samples k and k + 1, so the second condition stops at the end of a
        // shorter line. With X 0, 0.1, 0.2 and Y 2, 4, 6 the sum is 0.3 + 0.5 = 0.8.
        for (int k = a; k < b && k + 1 < line->Count(); ++k)
            sum += (line->X(k + 1) - line->X(k)) * 0.5 * (line->Y(k) + line->Y(k + 1));
        text +=
            QString::fromLatin1(names[i]) + FormatFloat(QStringLiteral("0.00"), sum) + QStringLiteral("\r\n");
    }
    MessageBox(text, LoadStr(20002), MB_OK | MB_ICONINFORMATION | MB_LAB_STYLE);
}
