#pragma once

#include <string>
#include <vector>

// One thing an operation could not do: the message in the program's words as the user reads it,
// the path it failed on, and the errno behind it (0 when Vel's own words are the whole reason).
struct Failure {
    std::string text;
    std::string path;
    int error = 0;

    bool operator==(const Failure&) const = default;
};

// What went wrong in one operation, in the order it went wrong; empty when nothing did. An
// operation on many pictures (a selection) gathers every picture's here. An operation that
// returns it shows nothing itself: the shell shows it (ShowFailures), velcat prints it, tests
// read it.
class Failures {
public:
    bool IsEmpty() const { return m_failures.empty(); }
    std::size_t GetCount() const { return m_failures.size(); }
    const std::vector<Failure>& GetList() const { return m_failures; }
    std::vector<std::string> Texts() const;

    void Add(Failure failure) { m_failures.push_back(std::move(failure)); }

private:
    std::vector<Failure> m_failures;
};

// Shows each failure as a message of its own, in order, through the prompt in force (ShowPrompt).
// For the shells (vel, velcat) and the tests, and for the catalogue's operations that still show
// what they could not do (an undo step, the delete questions, the followed folder).
void ShowFailures(const Failures& failures);
