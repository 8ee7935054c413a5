/*
 * Builds a modal dialog around one line edit and hands its text back unparsed, so turning it into
 * a number is left to the caller.
 */
#include "countprompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto DefaultCount = QStringLiteral("18");
constexpr int MaximumLength = 255;

} // namespace

CountPrompt::CountPrompt(QWidget *parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Anzahl Farben der Skala eingeben"));

    auto *label = new QLabel(QStringLiteral("Anzahl Farben der Skala:"), this);
    label->setBuddy(m_edit);
    m_edit->setMaxLength(MaximumLength);
    m_edit->setText(DefaultCount);
    // Selected, so that the first key typed replaces the default.
    m_edit->selectAll();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // The dialog keeps to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the whole caption in the title bar.
    m_edit->setMinimumWidth(380);
}

QString CountPrompt::answer() const
{
    // Escape and the title bar's close button also reject, and so give "18". An empty field left
    // with "OK" gives an empty text, on which the window starts no run.
    return result() == QDialog::Accepted ? m_edit->text() : DefaultCount;
}

QString CountPrompt::ask(QWidget *parent)
{
    CountPrompt prompt(parent);
    prompt.exec();
    return prompt.answer();
}
