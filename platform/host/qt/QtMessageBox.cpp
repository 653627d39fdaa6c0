#include "platform/host/qt/QtMessageBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
QMessageBox::Icon IconOf(THostBoxIcon Icon) {
    switch (Icon) {
    case THostBoxIcon::Error:
        return QMessageBox::Critical;
    case THostBoxIcon::Warning:
        return QMessageBox::Warning;
    case THostBoxIcon::Information:
        return QMessageBox::Information;
    case THostBoxIcon::Question:
        return QMessageBox::Question;
    case THostBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Qt wraps a text wider than about 500 pixels, and a Japanese sentence, having no blanks,
// then breaks anywhere, often just before its last characters. Each line stays whole as long
// as it takes less than three quarters of the widest box Qt allows on the screen.
void KeepLinesWhole(QMessageBox& Box) {
    auto* label = Box.findChild<QLabel*>("qt_msgbox_label");
    const QScreen* screen = Box.screen();
    if (label == nullptr || screen == nullptr)
        return;
    int widest = 0;
    for (const QString& line : Box.text().split('\n'))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    const int screenWidth = screen->availableGeometry().width();
    const int widestBox = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    // A pixel to spare for rounding in the layout.
    label->setMinimumWidth(std::min(widest + 1, widestBox * 3 / 4));
}
} // namespace

int RunMessageBox(const THostMessageBoxParams& Params, QWidget* Parent) {
    QMessageBox box(Parent);
    box.setWindowTitle(QString::fromStdString(Params.Caption));
    box.setText(QString::fromStdString(Params.Text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOf(Params.Icon));
    KeepLinesWhole(box);
    std::vector<QPushButton*> buttons;
    for (const THostBoxButton& button : Params.Buttons) {
        // One role for all keeps the buttons in the order given on every desktop.
        buttons.push_back(
            box.addButton(QString::fromStdString(button.Caption), QMessageBox::ActionRole));
        if (button.Result == Params.EscapeResult)
            box.setEscapeButton(buttons.back());
    }
    if (Params.DefaultButton >= 0 && Params.DefaultButton < static_cast<int>(buttons.size()))
        box.setDefaultButton(buttons[static_cast<std::size_t>(Params.DefaultButton)]);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return Params.Buttons[i].Result;
    return Params.EscapeResult;
}
