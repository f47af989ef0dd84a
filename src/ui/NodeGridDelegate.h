#pragma once
// The cell editor of the node grid: lets the window check the cells before each editor opens.

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class TNodeGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TNodeGridDelegate(QObject* parent = nullptr);

    // Runs each time an editor is about to open on a node cell, with the cell and its text. The
    // answer is the text the editor shows, or nothing to open no editor there.
    std::function<std::optional<QString>(const QModelIndex& index, const QString& text)> beforeOpen;
    // Runs once the editor closed after Enter was pressed in it (the text is in the cell by then).
    std::function<void()> afterEnter;

    // The editor that is open, or nullptr.
    QWidget* Editor() const { return editor_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    mutable QPointer<QWidget> editor_;
};
