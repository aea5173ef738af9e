/*
 * Polls with short timers until a modal window is active, notes its title and label texts, then
 * hands it to the answer. The timers also fire inside the window's own event loop, which is what
 * lets a blocked caller be answered.
 */
#include "ModalAnswer.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer) : m_state(std::make_shared<State>()) {
    m_state->answer = std::move(answer);
    Poll(m_state);
}

ModalAnswer::~ModalAnswer() {
    // A pending timer still owns the shared state, so it finds this flag and stops without
    // touching the destroyed object.
    m_state->done = true;
}

void ModalAnswer::Poll(std::shared_ptr<State> state) {
    QTimer::singleShot(10, [state] {
        if (state->done)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            Poll(state);
            return;
        }
        state->seen = true;
        state->done = true;
        state->texts = modal->windowTitle();
        for (const QLabel* label : modal->findChildren<QLabel*>())
            state->texts += QLatin1Char('\n') + label->text();
        // Comes last because the answer may close the window whose texts were just read.
        state->answer(modal);
    });
}

namespace {

void Press(QWidget* modal, QMessageBox::StandardButton which) {
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(which))
        box->button(which)->click();
}

} // namespace

void ModalAnswer::PressOk(QWidget* modal) {
    Press(modal, QMessageBox::Ok);
}

void ModalAnswer::PressCancel(QWidget* modal) {
    Press(modal, QMessageBox::Cancel);
}
