#pragma once
// Placing and editing the measuring figures over a picture: the tools (selection and dragging, point,
// segment, angle, circle, a new coordinate frame), the figure layer's mouse work (clicks to completion,
// hover, dragging with the frame turning about its origin when an axis end is dragged), the four lists
// of rows that follow the figures, deleting, clearing, the ruler and the colour. The camera window's
// page of files and the photo sheet both measure with it; what differs between them (stamping a
// figure, when the mouse is ignored, which figures are drawn, how the ruler reads its number, what a
// click on a row does) the host sets.
#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QPainter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TActionList;
class TTimer;
class tAxis;
class tFigureEditor;
class tGraphicObject;

// The figure layer laid over the picture: paints the figures and hands the mouse to the editor.
class tFigureLayer : public QWidget {
    Q_OBJECT
public:
    tFigureLayer(QWidget* parent, tFigureEditor* editor, const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    tFigureEditor* editor_;
    bool pressed_ = false;
};

class tFigureEditor : public QObject {
    Q_OBJECT
public:
    enum Tool { ToolSelect, ToolPoint, ToolLine, ToolAngle, ToolCircle, ToolAxis };

    // Builds the layer (a child of layerParent, named layerName), the four lists on the tab control
    // pcFile (a child of listParent), the actions of alProcess and tmUpdate.
    tFigureEditor(QObject* owner, QWidget* layerParent, const QString& layerName, QWidget* listParent);
    ~tFigureEditor() override;

    // Host settings.
    std::function<void(tGraphicObject*)> Stamp;        // a figure just completed
    std::function<bool()> Busy;                        // while true the mouse is ignored
    std::function<bool(const tGraphicObject*)> Shown;  // whether a figure is drawn (the frame always is)
    std::function<bool()> PictureShown;                // tools are enabled only with a picture
    bool RowClickTargets = false;    // a clicked row selects its figure and makes it the target
    // The colour dialog; returns false when cancelled.
    static std::function<bool(QWidget* parent, QColor& colour)> ChooseColourDialog;

    // Figures: the first is the coordinate frame whenever a picture is shown.
    std::vector<tGraphicObject*> FFigures;
    tGraphicObject* FCurrentFigure = nullptr;
    tGraphicObject* FTarget = nullptr;
    bool FDragging = false;
    int FLastX = 0;
    int FLastY = 0;
    QColor Colour{Qt::yellow};

    tFigureLayer* Layer = nullptr;
    QTabWidget* pcFile = nullptr;
    QTreeWidget* lvPoints = nullptr;
    QTreeWidget* lvLines = nullptr;
    QTreeWidget* lvAngles = nullptr;
    QTreeWidget* lvCircle = nullptr;
    TActionList* alProcess = nullptr;
    TTimer* tmUpdate = nullptr;
    // The actions of alProcess, each named like its member.
    QAction* acActionsMove = nullptr;
    QAction* acActionsPin = nullptr;
    QAction* acFiguresPoint = nullptr;
    QAction* acFiguresLine = nullptr;
    QAction* acFiguresAngle = nullptr;
    QAction* acFiguresCircle = nullptr;
    QAction* acFiguresAxis = nullptr;
    QAction* acFiguresRuler = nullptr;
    QAction* acActionsDelete = nullptr;
    QAction* acActionsHide = nullptr;
    QAction* acActionsColor = nullptr;

    // The action of that name (tests); an unknown name throws.
    QAction* Action(const QString& name) const;
    // The action that makes `tool` active.
    QAction* ToolAction(Tool tool) const;
    Tool ActiveTool() const;
    // Makes a tool active as its button does.
    void ChooseTool(Tool tool);
    bool Pinned() const;

    // The frame (the first figure when it is one), or null.
    tAxis* Frame() const;
    // A frame at (0, 0) moved by (dx, dy), made the first figure when there is none.
    void AddFrameIfNone(int dx, int dy);
    // Empties the lists and deletes every figure, the frame too unless keepFrame; drops a figure being
    // placed.
    void ClearFigures(bool keepFrame);
    // Maps every figure from one layer rectangle to another (skipped when either is empty).
    void Rescale(const QRect& from, const QRect& to);

    // The mouse on the layer, in layer coordinates.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    void MouseLeave();
    void Click(int x, int y);
    void Paint(QPainter& painter);

    QTreeWidget* ActiveList() const;
    QTreeWidget* ListFor(Tool tool) const;
    // Writes every row of a list again from its figure; all four lists.
    void RefreshList(QTreeWidget* list);
    void RefreshLists();
    static tGraphicObject* FigureOf(const QTreeWidgetItem* row);
    // The list's rows as text lines: the column captions, then the rows, every field followed by a tab.
    static QStringList ListLines(const QTreeWidget* list);
    // Writes ListLines into a Windows-1251 text file with CR LF line ends; nothing for an empty list.
    static void ExportList(const QTreeWidget* list, const QString& fileName);

    // The actions' work.
    void DeleteSelected();
    void ClearActiveList();
    void Ruler();
    void ChooseColour();
    void UpdateActions();

private:
    void BuildLists(QWidget* listParent);
    void BuildActions();
    void Repaint();
    void Remove(tGraphicObject* figure);
    void AddRow(Tool tool, tGraphicObject* figure);
    void TurnFrame(tAxis* frame, int dx, int dy);
    void ListSelectionChanged(QTreeWidget* list);
    void RowClicked(QTreeWidgetItem* row);
    void TabChanged(int index);

    QActionGroup* tools_ = nullptr;
    int tab_ = 0;
};
