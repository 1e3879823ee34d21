#include "TfmTarvel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include "Application.h"
#include "Exceptions.h"
#include "Paths.h"
#include "ResizeBitmapBilinear.h"
#include "Settings.h"
#include "StringTable.h"
#include "TbcButton.h"
#include "TfmMain.h"
#include "Timer.h"
#include "tLanguageManager.h"
#include "tScriptRunner.h"

TfmTarvel* fmTarvel = nullptr;

namespace {

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;
// The reference corners of the chapter buttons on the design canvas, by Tag 1..6.
constexpr int kCorners[6][2] = {{175, 270}, {707, 270}, {1241, 270}, {175, 638}, {707, 638}, {1241, 638}};

// The language the program settings file names, as a chapter's main window takes it: that of one of
// the program folder's language files, else the forms' own.
int StoredLanguageID() {
    constexpr int kFormsLanguage = 1049;
    tLanguageManager& languages = tLanguageManager::Instance();
    languages.SetDefaultLanguageID(kFormsLanguage);
    languages.ScanForLangFiles(ProgramFolder(), QStringLiteral("*.lng"));
    // (the chapter's main window scans again and tells what it refuses)
    languages.TakeRefusals();
    int stored = kFormsLanguage;
    const QString file = ChangeFileExt(ProgramPath(), QStringLiteral(".cfg"));
    if (QFile::exists(file)) {
        try {
            tSettings settings(file, false);
            settings.Load();
            stored = SettingInt(settings, QStringLiteral("LanguageID"), kFormsLanguage);
        } catch (const Exception&) {
            // the start tells a settings file refused
        }
    }
    return languages.LanguageIDs(languages.IndexOfLanguageID(stored));
}

// The start screen's words as the string table holds them: the program's name, the line under it and
// the chapters' names.
constexpr int kNameString = 5100;
constexpr int kLineString = 5101;
constexpr int kChapterStrings = 5102;

// Whether the active language gives the entry a text of its own.
bool Translated(int id) {
    const QString text = LoadStr(id);
    return BuiltInStrOf(text) != text;
}

// The largest font of that family and weight, at most px pixels high, in which text is no wider than
// width.
QFont FittedFont(bool bold, int px, const QString& text, int width) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    for (; px > 8; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}

// The brightest colour of a part of the picture: the colour of the words written there.
QColor WordColour(const QImage& picture, const QRect& part) {
    QColor brightest = Qt::white;
    int best = -1;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.lightness() > best) best = c.lightness(), brightest = c;
        }
    return brightest;
}

// The pictures carry the words in the forms' own language; in a language that gives them other texts,
// those words are painted over with the ground they stand on and written anew in the same places.
void SpeakLanguage(QImage& picture) {
    if (picture.size() != QSize(kDesignWidth, kDesignHeight)) return;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The name and the line under it stand on the ground, whose colour changes from row to row only.
    if (Translated(kNameString) || Translated(kLineString)) {
        const QColor name = WordColour(picture, QRect(185, 119, 400, 60));
        const QColor line = WordColour(picture, QRect(185, 214, 800, 28));
        for (int y = 100; y < 256; ++y) painter.fillRect(150, y, 1050, 1, picture.pixelColor(1200, y));
        painter.setPen(name);
        painter.setFont(FittedFont(true, 95, LoadStr(kNameString), 1400));
        painter.drawText(185, 187, LoadStr(kNameString));
        painter.setPen(line);
        painter.setFont(FittedFont(false, 34, LoadStr(kLineString), 1400));
        painter.drawText(188, 235, LoadStr(kLineString));
    }
    // A chapter's name stands on its tile's plain colour, under the tile's picture.
    for (int chapter = 0; chapter < 6; ++chapter) {
        if (!Translated(kChapterStrings + chapter)) continue;
        const int left = kCorners[chapter][0] + 10;
        const int top = kCorners[chapter][1] + 10;
        const QRect band(left + 30, top + 222, 428, 82);
        const QColor words = WordColour(picture, band);
        painter.fillRect(band, picture.pixelColor(band.left(), band.top() + 20));
        const QString text = LoadStr(kChapterStrings + chapter);
        painter.setPen(words);
        const QFont font = FittedFont(true, 45, text, band.width() - 20);
        painter.setFont(font);
        // Centred on the button, on the line the picture's own words stand on.
        painter.drawText(left + (488 - QFontMetrics(font).horizontalAdvance(text)) / 2, top + 277, text);
    }
}

QImage Picture(const char* look) {
    QImage picture = QImage(QStringLiteral(":/pictures/start%1.png").arg(QLatin1String(look)))
                         .convertToFormat(QImage::Format_RGB32);
    SpeakLanguage(picture);
    return picture;
}

}  // namespace

TfmTarvel::TfmTarvel(QWidget* owner, const QStringList& params) : QWidget(owner) {
    setObjectName(QStringLiteral("fmTarvel"));
    // The stored language speaks from the start screen on, Qt's own texts (its boxes' buttons, the file
    // boxes) included; the chapter's main window makes it active again and tells what it refuses.
    tLanguageManager::Instance().SetLanguageID(StoredLanguageID());
    tLanguageManager::Instance().TakeRefusals();
    setWindowTitle(LoadStr(kNameString));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(800, 450);
    fmTarvel = this;

    imBackground = new QLabel(this);
    imBackground->setObjectName(QStringLiteral("imBackground"));
    // Until the first layout the background fills the window.
    imBackground->setScaledContents(true);
    imBackground->setGeometry(rect());

    bcChemistry = MakeButton("bcChemistry", 1);
    bcPhysics = MakeButton("bcPhysics", 2);
    bcBiology = MakeButton("bcBiology", 3);
    bcNatScience = MakeButton("bcNatScience", 4);
    bcEcology = MakeButton("bcEcology", 5);
    bcPhysiology = MakeButton("bcPhysiology", 6);
    bcClose = MakeButton("bcClose", 0);
    connect(bcClose, &TbcButton::OnClick, this, [this] { bcCloseClick(); });

    tmDelayedInit = new TTimer(this, 300, false);
    tmDelayedInit->setObjectName(QStringLiteral("tmDelayedInit"));
    connect(tmDelayedInit, &TTimer::OnTimer, this, [this] { tmDelayedInitTimer(tmDelayedInit); });

    FormCreate(params);
}

TfmTarvel::~TfmTarvel() {
    if (fmTarvel == this) fmTarvel = nullptr;
}

TbcButton* TfmTarvel::MakeButton(const char* name, int tag) {
    auto* b = new TbcButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->Tag = tag;
    // A chapter's button is a picture with the chapter's name on it; the name goes with it as its text.
    if (tag != 0) b->setAccessibleName(TfmMain::ChapterName(tag - 1));
    b->hide();
    if (tag != 0)
        connect(b, &TbcButton::OnClick, this, [this](TbcButton* sender) { bcChapterClick(sender); });
    buttons_.push_back(b);
    return b;
}

QStringList TfmTarvel::DefaultParams() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args;
}

int TfmTarvel::ChapterFromParams(const QStringList& params) {
    for (qsizetype i = params.size() - 1; i >= 0; --i) {
        const QString p = params[i].toUpper();
        if (!p.startsWith(QLatin1String("/ID:")) && !p.startsWith(QLatin1String("-ID:"))) continue;
        bool ok = false;
        const int n = p.mid(4).toInt(&ok);
        if (ok && n >= 0) return n;
    }
    return -1;
}

TbcButton* TfmTarvel::ButtonByTag(int tag) const {
    for (TbcButton* b : buttons_)
        if (b->Tag == tag) return b;
    return nullptr;
}

void TfmTarvel::LoadBackground() {
    if (backgroundLoaded_) return;
    backgroundLoaded_ = true;
    imBgN = Picture("N");
    // The margins around the centred background match its corner.
    if (!imBgN.isNull()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, imBgN.pixelColor(0, 0));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    if (LayoutCount == 0) imBackground->setPixmap(QPixmap::fromImage(imBgN));
}

void TfmTarvel::LoadLooks() {
    if (looksLoaded_) return;
    looksLoaded_ = true;
    imBgA = Picture("A");
    imBgD = Picture("D");
    imBgP = Picture("P");
}

void TfmTarvel::FormCreate(const QStringList& params) {
    const int chapter = ChapterFromParams(params);
    TbcButton* button = chapter < 0 ? nullptr : ButtonByTag(chapter + 1);
    // A chapter from the command line keeps the start screen minimised until the program ends, so
    // its pictures are read only if it is ever restored.
    if (!button) LoadBackground();
    // Also where no window manager maximises, the screen is filled.
    if (QScreen* sc = screen()) setGeometry(sc->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    if (!button) return;
    setWindowState(Qt::WindowMinimized);
    tmDelayedInit->Tag = 1;
    bcChapterClick(button);
}

void TfmTarvel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmTarvel::showEvent(QShowEvent* event) {
    if (!isMinimized()) LoadBackground();
    QWidget::showEvent(event);
    // A scripted run without a chapter on the command line starts here, as a person does.
    const QString script = qEnvironmentVariable("TARVEL_TEST_SCRIPT");
    if (tmDelayedInit->Tag == 0 && !script.isEmpty() && !tScriptRunner::Instance())
        new tScriptRunner(nullptr, script);
}

void TfmTarvel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isVisible() && !isMinimized()) LoadBackground();
    QWidget::changeEvent(event);
}

void TfmTarvel::FormResize() {
    // A burst of resizes costs one layout: enabling a running timer does not restart it.
    tmDelayedInit->SetEnabled(true);
}

void TfmTarvel::tmDelayedInitTimer(QObject* sender) {
    auto* timer = qobject_cast<TTimer*>(sender);
    if (!timer) return;
    timer->SetEnabled(false);
    if (timer->Tag != 0) {
        close();
        return;
    }
    setUpdatesEnabled(false);
    try {
        FormDblClick();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

void TfmTarvel::FormDblClick() {
    const int cw = width();
    const int ch = height();
    const double sx = double(cw) / kDesignWidth;
    const double sy = double(ch) / kDesignHeight;
    Scale = sx > sy ? sy : sx;
    OffsetX = static_cast<int>((cw - kDesignWidth * Scale) * 0.5);
    OffsetY = static_cast<int>((ch - kDesignHeight * Scale) * 0.5);

    LoadBackground();
    LoadLooks();
    const int bw = static_cast<int>(kDesignWidth * Scale);
    const int bh = static_cast<int>(kDesignHeight * Scale);
    imBackground->setScaledContents(false);
    imBackground->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imBackground->setGeometry(OffsetX, OffsetY, bw, bh);

    auto resample = [this](const QImage& picture) {
        const QSize size(static_cast<int>(picture.width() * Scale),
                         static_cast<int>(picture.height() * Scale));
        QImage scaled(size, picture.format());
        ResizeBitmapBilinear(&picture, &scaled);
        return scaled;
    };
    const QImage passive = resample(imBgN);
    const QImage active = resample(imBgA);
    const QImage disabled = resample(imBgD);
    const QImage pushed = resample(imBgP);
    imBackground->setPixmap(QPixmap::fromImage(passive));

    for (TbcButton* b : buttons_) {
        int left, top, w, h;
        if (b->Tag != 0) {
            left = static_cast<int>((kCorners[b->Tag - 1][0] + 10) * Scale);
            top = static_cast<int>((kCorners[b->Tag - 1][1] + 10) * Scale);
            w = static_cast<int>(488 * Scale);
            h = static_cast<int>(330 * Scale);
        } else {
            left = static_cast<int>(1659 * Scale);
            top = static_cast<int>(105 * Scale);
            w = h = static_cast<int>(80 * Scale);
        }
        const QRect cut(left, top, w, h);
        b->SetGlyphPassive(passive.copy(cut));
        b->SetGlyphDisabled(disabled.copy(cut));
        b->SetGlyphActive(active.copy(cut));
        b->SetGlyphPushed(pushed.copy(cut));
        b->SetBounds(left + imBackground->x(), top + imBackground->y(), w, h);
        b->raise();
        b->show();
    }
    ++LayoutCount;
}

void TfmTarvel::bcChapterClick(QObject* sender) {
    auto* button = qobject_cast<TbcButton*>(sender);
    if (!button) return;
    const int chapter = button->Tag - 1;
    bool failed = false;
    try {
        fmMain = new TfmMain(nullptr, chapter);
        // A chapter this screen's button opened closes back to it; one from the command line ends
        // the program.
        fmMain->closingEndsProgram_ = tmDelayedInit->Tag != 0;
    } catch (const Exception&) {
        failed = true;
    }
    if (!failed) {
        hide();
        TarvelApplication::SetMainForm(fmMain);
        try {
            fmMain->ShowModal();
        } catch (const Exception&) {
            failed = true;
        }
        TarvelApplication::SetMainForm(this);
        delete fmMain;
        fmMain = nullptr;
        show();
    }
    if (failed) {
        // The disabled look stays also after the mouse has passed over the button.
        button->SetGlyphPassive(button->GlyphDisabled());
        button->SetEnabled(false);
    }
    // A chapter from the command line ends the program at the next delayed layout.
    if (tmDelayedInit->Tag != 0) tmDelayedInit->SetEnabled(true);
}

void TfmTarvel::bcCloseClick() {
    close();
}
