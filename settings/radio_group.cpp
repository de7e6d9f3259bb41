#include "settings/radio_group.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <algorithm>
#include <vector>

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
// caption line. Where an item's text would not fit its equal share (a longer
// translation) but all fit side by side, each column gets what its widest
// item needs and an equal part of what is left.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    const int count = Count();
    const int perColumn = (count + columns_ - 1) / columns_;
    const int textHeight = QFontMetrics(font()).height();
    const int rowsHeight = height() - textHeight - 5;
    const int inner = width() - 10;
    const int buttonHeight = rowsHeight / perColumn;
    const int topMargin = textHeight + 1 + (rowsHeight % perColumn) / 2;
    std::vector<int> columnWidth(static_cast<size_t>(columns_), inner / columns_);
    std::vector<int> need(static_cast<size_t>(columns_), 0);
    for (int i = 0; i < count; ++i) {
        auto& n = need[static_cast<size_t>(i / perColumn)];
        n = std::max(n, Button(i)->sizeHint().width());
    }
    int needed = 0;
    bool cramped = false;
    for (size_t c = 0; c < need.size(); ++c) {
        needed += need[c];
        cramped = cramped || need[c] > columnWidth[c];
    }
    if (cramped && needed <= inner) {
        for (size_t c = 0; c < need.size(); ++c) columnWidth[c] = need[c] + (inner - needed) / columns_;
    }
    int left = 8;
    for (int c = 0; c < columns_; ++c) {
        for (int i = c * perColumn; i < std::min(count, (c + 1) * perColumn); ++i) {
            const int top = (i % perColumn) * buttonHeight + topMargin;
            Button(i)->setGeometry(left, top, columnWidth[static_cast<size_t>(c)], buttonHeight);
        }
        left += columnWidth[static_cast<size_t>(c)];
    }
}

// Tab stops at one item of the group, the selected one or else the first;
// the arrow keys move among the items.
void TRadioGroup::UpdateTabStop() {
    const int stop = std::max(ItemIndex(), 0);
    for (int i = 0; i < Count(); ++i) Button(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace orrin
