#include "settings/radio_group.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <algorithm>

namespace orrin {

TRadioGroup::TRadioGroup(QWidget* parent, const QRect& bounds, const QString& caption, const QStringList& items,
                         int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
    setGeometry(bounds);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        buttons_.push_back(button);
    }
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateTabStop(); });
    ArrangeButtons();
    UpdateTabStop();
}

int32_t TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int32_t index) {
    if (index >= 0 && index < Count()) {
        Button(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    group_->setExclusive(false);
    for (auto* button : buttons_) button->setChecked(false);
    group_->setExclusive(true);
    UpdateTabStop();
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) ArrangeButtons();
}

// The items fill the columns top to bottom, each column an equal share of the
// width less the frame, the rows an equal share of the height below the
// caption line.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    const int count = Count();
    const int perColumn = (count + columns_ - 1) / columns_;
    const int textHeight = QFontMetrics(font()).height();
    const int rowsHeight = height() - textHeight - 5;
    const int buttonWidth = (width() - 10) / columns_;
    const int buttonHeight = rowsHeight / perColumn;
    const int topMargin = textHeight + 1 + (rowsHeight % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        const int left = (i / perColumn) * buttonWidth + 8;
        const int top = (i % perColumn) * buttonHeight + topMargin;
        Button(i)->setGeometry(left, top, buttonWidth, buttonHeight);
    }
}

// Tab stops at one item of the group, the selected one or else the first;
// the arrow keys move among the items.
void TRadioGroup::UpdateTabStop() {
    const int stop = std::max(ItemIndex(), 0);
    for (int i = 0; i < Count(); ++i) Button(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace orrin
