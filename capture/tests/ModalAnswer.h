// Answers the next modal window (message box or dialog) that the code under test opens, from
// within its modal loop.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

class ModalAnswer {
public:
    // Runs `answer` on the next modal window, once.
    explicit ModalAnswer(std::function<void(QWidget*)> answer);
    ~ModalAnswer();

    bool Seen() const { return m_state->seen; }
    // The window's title and the texts of its labels, one per line.
    const QString& Texts() const { return m_state->texts; }

    // Answers for message boxes.
    static void PressOk(QWidget* modal);
    static void PressCancel(QWidget* modal);

private:
    struct State {
        std::function<void(QWidget*)> answer;
        bool seen = false;
        bool done = false;
        QString texts;
    };
    static void Poll(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
