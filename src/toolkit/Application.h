#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The application object: owns the forms, shows the first one created as
// the main window and runs the event loop.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates a form owned by the application and stores it in `ref`.
    template <class Form> void CreateForm(Form*& ref) {
        auto form = std::make_unique<Form>(this);
        ref = form.get();
        adopt(std::move(form));
    }

    // Shows the main form and runs the event loop until it is closed.
    int Run();

    // The standard error box with the exception's message.
    void ShowException(const std::exception& e);

    QWidget* MainForm() const { return mainForm_; }

private:
    void adopt(std::unique_ptr<QWidget> form);

    QApplication app_;
    std::vector<std::unique_ptr<QWidget>> forms_;
    QWidget* mainForm_ = nullptr;
};

// The one application object while the program runs; null in tests that
// make forms without one.
extern TApplication* Application;

namespace toolkit {
// Shows the standard error box, or hands the message to the handler set
// with SetErrorReporter.
void ShowErrorBox(const QString& message);
// Replaces the modal error box, for runs with nobody to close it (fuzzing,
// benchmarks). An empty function restores the box.
void SetErrorReporter(std::function<void(const QString&)> reporter);
// Asks `question` in the standard question box, Yes or No, and answers
// whether it was Yes. No is the default, so a stray Enter changes nothing.
// Where an error reporter stands in for the boxes, nobody could answer: the
// question goes to it and the answer is No.
bool AskYesNo(const QString& question);

// Ends the program at once with `status`, as the C library's exit does:
// exit handlers run, streams are flushed, no window is closed first.
// Where a handler was set with SetEndHandler, it is told instead and this
// returns, so that a run that drives the window in its own process (the
// event fuzzer) goes on past the end.
void EndProgram(int status);
// An empty function restores the real end.
void SetEndHandler(std::function<void(int status)> handler);

enum class SaveAnswer { Save, Discard, Cancel };
// Asks `question` about unsaved work with Save, Discard and Cancel. Save is
// the default, so Enter loses nothing; Escape and closing the box cancel.
// Where an error reporter stands in for the boxes, the question goes to it
// and the answer is Cancel, which keeps everything as it was.
SaveAnswer AskSaveChanges(const QString& question);
} // namespace toolkit
