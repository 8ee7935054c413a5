#ifndef APP_COUNTPROMPT_H
#define APP_COUNTPROMPT_H

#include <QDialog>

class QLineEdit;

/// The modal prompt for the number of colours of a scale. Its answer is "18" when it is left
/// without "OK": leaving it does not cancel the run.
class CountPrompt : public QDialog
{
    Q_OBJECT

public:
    explicit CountPrompt(QWidget *parent = nullptr);

    QString answer() const;

    /// Shows the prompt and returns its answer.
    static QString ask(QWidget *parent);

private:
    QLineEdit *m_edit;
};

#endif
