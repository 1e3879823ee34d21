#include "tTextCopy.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>

void tTextCopy::Copy(const QString& text) {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(text);
}

namespace {

// Owned by its label: copies the label's text on a double click and keeps the click from the bar.
class tReadoutCopier : public QObject {
public:
    explicit tReadoutCopier(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::MouseButtonDblClick) return false;
        tTextCopy::Copy(label_->text());
        return true;
    }

private:
    QLabel* label_;
};

}  // namespace

void tTextCopy::CopyOnDoubleClick(QLabel* label) {
    new tReadoutCopier(label);
}
