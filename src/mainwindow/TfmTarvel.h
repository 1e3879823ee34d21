#pragma once
// The start screen: a full-screen picture with the six chapter buttons and a close button. A chapter
// button runs that chapter's main window modally; "/ID:n" or "-ID:n" on the command line runs chapter n
// at once and ends the program when its main window closes.
#include <QImage>
#include <QStringList>
#include <QWidget>

class QLabel;
class TbcButton;
class TTimer;

class TfmTarvel : public QWidget {
    Q_OBJECT
public:
    // The parameters are the command line without the program path.
    explicit TfmTarvel(QWidget* owner = nullptr, const QStringList& params = DefaultParams());
    ~TfmTarvel() override;

    static QStringList DefaultParams();
    // The chapter named by the last "/ID:n" or "-ID:n" with a number of 0 or more; -1 when none.
    static int ChapterFromParams(const QStringList& params);

    void FormCreate(const QStringList& params);
    void FormResize();
    void tmDelayedInitTimer(QObject* sender);
    void FormDblClick();
    void bcChapterClick(QObject* sender);
    void bcCloseClick();

    TbcButton* ButtonByTag(int tag) const;

    double Scale = 1.0;
    int OffsetX = 0;
    int OffsetY = 0;
    // Layouts run so far (tests).
    int LayoutCount = 0;

    QLabel* imBackground = nullptr;
    QImage imBgN, imBgA, imBgD, imBgP;
    TbcButton* bcChemistry = nullptr;
    TbcButton* bcPhysics = nullptr;
    TbcButton* bcBiology = nullptr;
    TbcButton* bcNatScience = nullptr;
    TbcButton* bcEcology = nullptr;
    TbcButton* bcPhysiology = nullptr;
    TbcButton* bcClose = nullptr;
    TTimer* tmDelayedInit = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TbcButton* MakeButton(const char* name, int tag);
    // Each picture is read once, when first needed: the background (imBgN) once the start screen can
    // be seen, the other three looks by the first layout.
    void LoadBackground();
    void LoadLooks();
    bool backgroundLoaded_ = false;
    bool looksLoaded_ = false;
    std::vector<TbcButton*> buttons_;
};

extern TfmTarvel* fmTarvel;
