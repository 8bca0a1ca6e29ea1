/*
 * Builds a titled grid of radio buttons whose QButtonGroup holds the value: each item's position
 * in the list is also its button id.
 */
#include "platform/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent)
    , group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        // Fills row by row: with 2 columns, item 3 lands in row 1, column 1. `columns` must not be
        // 0.
        layout->addWidget(b, i / columns, i % columns);
    }
    setItemIndex(0);
    connect(group_, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

// Gives -1 when no button is checked, as with an empty item list.
int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

// An index without a button leaves the selection unchanged. No clicked() follows, since idClicked
// reports only clicks.
void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index))
        b->setChecked(true);
}

QRadioButton* TRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}
