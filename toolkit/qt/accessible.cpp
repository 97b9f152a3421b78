// What a screen reader, or any other assistive client, reaches of a text box.
// Qt's own interface for a line edit offers its text for editing whatever the
// box's state, and calls a disabled box editable. Ours is editable text only
// while a user could type into the box: a disabled box reads as read-only,
// and no box a user cannot reach takes text, a caret or a selection from
// outside. The program's own setText is not affected.

#include "internal.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>

namespace toolkit::detail {

namespace {

class BoxAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit BoxAccessible(BoxWidget *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (takesInput())
            box()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (box()->isEnabled() && !box()->isReadOnly())
            state.editable = true;
        else
            state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void doAction(const QString &action) override
    {
        // Focus asked for while hidden would be given when the box is shown.
        if (reachable(box()))
            QAccessibleWidget::doAction(action);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Reading the text.
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *startOffset = box()->selectionStart();
        *endOffset = *startOffset + box()->selectionLength();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(caretIfAsked(offset), boundary,
                                                          startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(caretIfAsked(offset), boundary,
                                                         startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(caretIfAsked(offset), boundary, startOffset,
                                                      endOffset);
    }

    // Where a character stands, measured from the caret, the one place in
    // the text that QLineEdit tells.
    QRect characterRect(int offset) const override
    {
        const QString text = box()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->caretRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(text.left(offset)) -
                      metrics.horizontalAdvance(text.left(box()->cursorPosition()));
        const QRect rect(x, caret.top(), metrics.horizontalAdvance(text.mid(offset, 1)),
                         metrics.height());
        return rect.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }

    // Moving the caret and the selection.
    void setCursorPosition(int position) override
    {
        if (reachable(box()))
            box()->setCursorPosition(position);
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0 && reachable(box()))
            box()->setSelection(startOffset, endOffset - startOffset);
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override
    {
        if (index == 0 && reachable(box()))
            box()->deselect();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }

    // Changing the text.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (takesInput())
            box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    BoxWidget *box() const { return static_cast<BoxWidget *>(widget()); }
    bool takesInput() const { return reachable(box()) && !box()->isReadOnly(); }
    // -2 stands for the caret.
    int caretIfAsked(int offset) const { return offset == -2 ? box()->cursorPosition() : offset; }
};

QAccessibleInterface *boxAccessible(const QString &, QObject *object)
{
    if (auto *box = dynamic_cast<BoxWidget *>(object))
        return new BoxAccessible(box);
    return nullptr;
}

} // namespace

void installBoxAccessible()
{
    QAccessible::installFactory(boxAccessible);
}

} // namespace toolkit::detail
