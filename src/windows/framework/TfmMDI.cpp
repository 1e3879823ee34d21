#include "TfmMDI.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "BoxOwners.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "ProcessTable.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "tBarRow.h"

namespace {
QMdiArea* AreaOf(QWidget* owner) {
    if (!owner) return nullptr;
    if (auto* area = qobject_cast<QMdiArea*>(owner)) return area;
    return owner->findChild<QMdiArea*>();
}
// The least size that shows the whole control bar: the bar's rows wrap where the window narrows, so
// the least width is the first, from the widest control on, at which the wrapped bar and the least
// height of everything under it (rows of its own that wrap included) fit within the form's height (or
// the form's width itself).
QSize LeastWholeSize(const TfmMDI* w) {
    const QSize least = w->QWidget::minimumSizeHint();
    const QLayout* bar = w->cbMDI->layout();
    const QLayout* all = w->layout();
    if (!least.isValid() || !bar || !bar->hasHeightForWidth()) return least;
    const int rest = least.height() - w->cbMDI->minimumSizeHint().height();
    const int limit = std::max(w->ClientSize().height(), least.height());
    for (int width = least.width();; width = std::min(width + 4, w->ClientSize().width())) {
        const int height =
            std::max(rest + bar->totalHeightForWidth(width), all->totalMinimumHeightForWidth(width));
        if (height <= limit || width >= w->ClientSize().width())
            return QSize(width, std::max(height, least.height()));
    }
}

}  // namespace

// The frame cannot be made so small that the bar's wrapped rows are cut off, and a window too low for
// its wrapped bar and the least height of the rest grows to hold them at the width it stands at.
void TfmMDI::FitToBar() {
    const QLayout* all = layout();
    if (all && all->hasHeightForWidth()) {
        auto needed = [this, all](int width) {
            return std::max({all->totalMinimumHeightForWidth(width),
                             all->totalHeightForWidth(width) - all->totalSizeHint().height() +
                                 all->totalMinimumSize().height(),
                             LeastWholeSize(this).height()});
        };
        GrowToHold(needed(width()), needed(clientSize_.width()));
    }
    const QSize least = LeastWholeSize(this);
    if (least != minimumSize()) setMinimumSize(least);
}

void TfmMDI::GrowToHold(int height, int formHeight) {
    QMdiSubWindow* sub = SubWindow();
    // Maximised or minimised, the frame alone sizes the window: a size of its own would leave part of
    // the frame's inside bare.
    if (sub && (sub->isMaximized() || sub->isMinimized())) return;
    if (!sub || !sub->isVisible() || size() == clientSize_) {
        // At its own size the window grows as a size it gives itself, and the frame follows.
        if (height > this->height()) resize(width(), height);
        return;
    }
    // At the size its frame gave it (an arrangement's cell, or a drag of its edge) it keeps that width
    // and grows no lower than it stands, so that no band of the area is left bare where it stood; its
    // own form grows as it would at the form's width.
    clientSize_.setHeight(std::max(clientSize_.height(), formHeight));
    if (height <= this->height()) return;
    fitting_ = true;
    sub->resize(FrameSizeFor(QSize(width(), height)));
    fitting_ = false;
}

TfmMDI::TfmMDI(QWidget* owner) : QWidget(nullptr), owner_(owner) {
    NoteWindowMade(this);
    setObjectName(QStringLiteral("fmMDI"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbMDI = new QWidget(this);
    cbMDI->setObjectName(QStringLiteral("cbMDI"));
    auto* bar = new QVBoxLayout(cbMDI);
    bar->setContentsMargins(1, 1, 1, 1);
    bar->setSpacing(0);
    // The bar's rows wrap: a control that does not fit at the window's width moves whole to the next
    // line of its row.
    auto* row = new tBarRow;
    row->setSpacing(0);
    bar->addLayout(row);
    tbMDI = new QToolBar(cbMDI);
    tbMDI->setObjectName(QStringLiteral("tbMDI"));
    row->addWidget(tbMDI);
    row->addStretch(1);
    layout->addWidget(cbMDI);
    layout->addStretch(1);
    dklMDI = new QObject(this);
    dklMDI->setObjectName(QStringLiteral("dklMDI"));

    resize(clientSize_);
    if (QMdiArea* area = AreaOf(owner)) {
        // The frame is made in the area's viewport, where it knows its borders, and sized for the
        // client area before the area places it, so that the area finds it room at its real size.
        auto* sub = new QMdiSubWindow(area->viewport());
        sub->hide();
        sub->setAttribute(Qt::WA_DeleteOnClose, false);  // freed through the deferred delete below
        sub->setWidget(this);
        FitFrame();
        area->addSubWindow(sub);
        sub->show();
    }
}

TfmMDI::~TfmMDI() {
    RunDestruction();
}

void TfmMDI::RunDestruction() {
    if (destroyed_) return;
    destroyed_ = true;
    FormDestroy();
    ReleaseResources();
}

QMdiSubWindow* TfmMDI::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TfmMDI::Close() {
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

QSize TfmMDI::FrameSizeFor(QSize client) const {
    QMdiSubWindow* sub = SubWindow();
    if (!sub) return client;
    return client.grownBy(sub->contentsMargins());
}

void TfmMDI::FitFrame() {
    QMdiSubWindow* sub = SubWindow();
    if (!sub || sub->isMinimized() || sub->isMaximized()) return;
    fitting_ = true;
    sub->resize(FrameSizeFor(clientSize_));
    fitting_ = false;
}

void TfmMDI::ReleaseResources() {}

void TfmMDI::FindTableFields(QList<TField*>* fields, QString prefix, int /*flag*/) {
    prefix.remove(u'-');
    TJvMemoryData* table = ProcessTable();
    if (!fields || !table) return;
    for (int i = 0; i < table->FieldCount(); ++i)
        if (TField* f = table->Fields(i); f->FieldName().startsWith(prefix)) fields->append(f);
}

void TfmMDI::PutFieldValue(TDBGridEh* grid, QList<TField*>* fields, double* value) {
    if (!fields || fields->isEmpty() || !value) return;
    // The grid shows the table the fields belong to.
    TJvMemoryData* data = fields->first()->DataSet();
    if (!data || (data->State() != dsEdit && data->State() != dsInsert)) return;
    qsizetype at = grid ? fields->indexOf(grid->SelectedField()) : -1;
    if (at < 0) {
        at = fields->size() - 1;
        for (qsizetype i = 0; i < fields->size(); ++i)
            if (fields->at(i)->IsNull()) {
                at = i;
                break;
            }
    }
    fields->at(at)->SetAsFloat(*value);
    if (grid) grid->SetSelectedField(fields->at((at + 1) % fields->size()));
}

void TfmMDI::FormClose() {
    if (FNotifyClose && QCoreApplication::instance())
        QCoreApplication::postEvent(QCoreApplication::instance(),
                                    new tLabMessageEvent(WM_LAB_WINDOW_CLOSED, Tag, 0));
}

bool TfmMDI::FormCloseQuery() {
    return true;
}

void TfmMDI::closeEvent(QCloseEvent* event) {
    if (closing_ || !FormCloseQuery()) {
        event->setAccepted(closing_);
        return;
    }
    closing_ = true;
    FormClose();
    event->accept();
    // The window is freed once control is back in the event loop: a handler that closed it may still
    // be running on it. A box or dialog it opened that still waits closes as cancelled, and the window
    // stays until the handler that opened it has ended.
    if (QMdiSubWindow* sub = SubWindow()) sub->hide();
    FreeWindowAfterItsBoxes(this);
}

bool TfmMDI::event(QEvent* event) {
    if (event->type() == QEvent::Resize && !fitting_) {
        // The frame lays the window out over its contents rectangle, within the window's size limits;
        // any other size is one the window gave itself, and the frame follows it.
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        QMdiSubWindow* sub = SubWindow();
        const QSize laidOut =
            sub ? sub->contentsRect().size().expandedTo(minimumSize()).boundedTo(maximumSize()) : size;
        const QSize contents = sub ? sub->contentsRect().size() : size;
        const bool pastFrame = size.width() > contents.width() || size.height() > contents.height();
        if (sub && !sub->isMinimized() && !sub->isMaximized() && (size != laidOut || pastFrame)) {
            // A size the window gave itself, or its least size grown past the frame's contents: the
            // frame grows with it, so that nothing of the window stands outside it.
            clientSize_ = size;
            FitFrame();
        } else if (!sub) {
            clientSize_ = size;
        }
    } else if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
               event->type() == QEvent::Polish) {
        const bool handled = QWidget::event(event);
        FitToBar();
        return handled;
    } else if (event->type() == QEvent::DeferredDelete) {
        RunDestruction();
        // The frame goes with its window.
        if (QMdiSubWindow* sub = SubWindow()) {
            sub->setWidget(nullptr);
            sub->deleteLater();
        }
    }
    return QWidget::event(event);
}
