// The one-against-another modes through a re-plug in the real program, with the boxes really shown:
// the classroom's hub measured in mode 4 or 5, pulled out (the question answered Да) and plugged back.
// Whatever the answer at its return, the program lives on and ends cleanly, the mode stays, the
// dependency window keeps its curve, its points and its set-up, and ▶ plots into the same curve. The
// abscissa's question comes again only when the hub's windows were given up (Нет), offering the
// temperature where it stands now; its OK and its Отмена both go on with the temperature as the
// abscissa. The windows that come back stand where they stood, none over another.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "ClassroomProgram.h"
#include "Cp1251.h"
#include "SimProgram.h"

namespace {

QJsonObject Curve(const QJsonObject& state) {
    return state[QStringLiteral("dependency")][QStringLiteral("curves")][0].toObject();
}

// The places of the open measurement windows by caption, and those of the floating windows (in the
// windows' area's coordinates, as the measurement windows' are) by class.
std::map<QString, QRect> Places(const QJsonObject& state) {
    std::map<QString, QRect> places;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (!w[QStringLiteral("closing")].toBool())
            places[w[QStringLiteral("caption")].toString()] = RectOf(w[QStringLiteral("place")]);
    const QPoint area = RectOf(state[QStringLiteral("area")]).topLeft();
    for (const QJsonValue w : state[QStringLiteral("floating")].toArray())
        places[w[QStringLiteral("class")].toString()] = RectOf(w[QStringLiteral("place")]).translated(-area);
    return places;
}

std::string Text(const std::map<QString, QRect>& places) {
    QString text;
    for (const auto& [name, r] : places)
        text += QStringLiteral("%1: %2,%3 %4x%5\n")
                    .arg(name)
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height());
    return text.toStdString();
}

}  // namespace

TEST(DependencyReplugProgram, TheCurveGoesOnThroughAReplugWhateverTheAnswers) {
    struct Case {
        int mode;
        const char* back;   // the answer to the question at the hub's return
        const char* setup;  // the answer to the abscissa's question, when it comes
    } cases[] = {{4, "Нет", "OK"}, {5, "Нет", "OK"},  {4, "Нет", "Отмена"},
                 {5, "Да", ""},    {4, "Escape", ""}, {5, "×", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.back << " " << c.setup);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayClassroomAndItsHub(program));
        program.AsAPerson = true;
        program.Screen = QSize(1024, 768);
        // Mode 4 plots a point each time the temperature comes; mode 5 a point at each "Запомнить",
        // the last point following the readings.
        const QByteArray points = c.mode == 4 ? "+0 wait points fmPreProcessTpl 3\n"
                                              : "+0 wait points fmPreProcessTpl 1\n"
                                                "+0 action acMeasureSavePoint\n"
                                                "+0 wait points fmPreProcessTpl 2\n"
                                                "+0 action acMeasureSavePoint\n"
                                                "+0 wait points fmPreProcessTpl 3\n";
        const QByteArray setup = *c.setup ? "+0 press " + QByteArray(c.setup) + "\n" : QByteArray();
        // A run that keeps the table (Нет to its clearing) and plots the points.
        const QByteArray run =
            "+0 action acMeasureStart\n"
            "+0 press Нет\n"
            "+0 wait measuring\n" +
            points +
            "+0 action acMeasureStop\n"
            "+0 wait stopped\n";
        ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart + "+0 wait idle\n+0 mode " +
                                            QByteArray::number(c.mode) +
                                            "\n"
                                            "+0 press OK\n"
                                            "+0 wait shown TfmPreProcessTpl\n" +
                                            run +
                                            "+0 wait placed\n"
                                            "+0 state measured.json\n" +
                                            PullAndPlugBackSteps(program, c.back) + setup +
                                            "+0 wait linked\n"
                                            "+0 wait points TfmV647 0\n"
                                            "+0 wait idle\n"
                                            "+0 wait placed\n"
                                            "+0 state back.json\n" +
                                            run +
                                            "+0 state again.json\n"
                                            "+0 quit\n"));
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        // The abscissa is asked when the mode is chosen, and again only after Нет: no dialog is left
        // standing.
        EXPECT_EQ(log.count(QStringLiteral("press OK: pressed")), QByteArrayView(c.setup) == "OK" ? 2 : 1);
        EXPECT_EQ(log.count(QStringLiteral("press Отмена: pressed")),
                  QByteArrayView(c.setup) == "Отмена" ? 1 : 0);

        const QJsonObject measured = program.State("measured.json"), back = program.State("back.json"),
                          again = program.State("again.json");
        // The mode, the set-up and the curve with its points stay through the re-plug.
        for (const QJsonObject* s : {&back, &again}) EXPECT_EQ((*s)[QStringLiteral("mode")].toInt(), c.mode);
        const QJsonObject before = measured[QStringLiteral("dependency")].toObject();
        const QJsonObject after = back[QStringLiteral("dependency")].toObject();
        ASSERT_EQ(before[QStringLiteral("curves")].toArray().size(), 1);
        EXPECT_EQ(before[QStringLiteral("bottom")].toString(), QStringLiteral("Температура, °C"));
        EXPECT_EQ(after[QStringLiteral("bottom")].toString(), before[QStringLiteral("bottom")].toString());
        EXPECT_EQ(after[QStringLiteral("labels")], before[QStringLiteral("labels")]);
        EXPECT_EQ(Curve(back), Curve(measured));
        EXPECT_TRUE(back[QStringLiteral("boxes")].toArray().isEmpty());
        EXPECT_GE(Curve(measured)[QStringLiteral("count")].toInt(), 3);

        // ▶ plots into the same curve, the temperature its abscissa.
        const QJsonObject curve = Curve(again);
        EXPECT_EQ(again[QStringLiteral("dependency")][QStringLiteral("curves")].toArray().size(), 1);
        EXPECT_EQ(curve[QStringLiteral("name")], Curve(measured)[QStringLiteral("name")]);
        EXPECT_EQ(curve[QStringLiteral("tag")], Curve(measured)[QStringLiteral("tag")]);
        EXPECT_GE(curve[QStringLiteral("count")].toInt(), 3);
        EXPECT_EQ(again[QStringLiteral("dependency")][QStringLiteral("bottom")].toString(),
                  QStringLiteral("Температура, °C"));
        EXPECT_TRUE(again[QStringLiteral("boxes")].toArray().isEmpty());

        // The windows stand where they stood before the pull: none covers another that stood beside it.
        const std::map<QString, QRect> placed = Places(measured), returned = Places(back);
        EXPECT_EQ(Text(returned), Text(placed));
        for (auto a = returned.begin(); a != returned.end(); ++a)
            for (auto b = std::next(a); b != returned.end(); ++b)
                if (placed.count(a->first) && placed.count(b->first) &&
                    !placed.at(a->first).intersects(placed.at(b->first))) {
                    EXPECT_FALSE(a->second.intersects(b->second))
                        << a->first.toStdString() << " and " << b->first.toStdString() << "\n"
                        << Text(returned);
                }
    }
}
