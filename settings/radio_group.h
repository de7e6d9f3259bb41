#pragma once
// The radio group of the framework: a captioned frame with a column layout of
// exclusive radio items, read and set through one item index (-1: none).

#include <QGroupBox>
#include <QStringList>
#include <cstdint>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace orrin {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(QWidget* parent, const QRect& bounds, const QString& caption, const QStringList& items, int columns);

    int32_t ItemIndex() const;
    // Selects the item; -1 (or any index that is no item) selects none.
    void SetItemIndex(int32_t index);

    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ArrangeButtons();
    void UpdateTabStop();

    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int columns_;
};

}  // namespace orrin
