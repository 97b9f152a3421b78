#pragma once

// What the behaviour tests share: the query window loaded and shown as the
// start does, its timer held (ticks come one at a time from the test), real
// message boxes read while open and answered, the rows this build holds, and
// a check that no window outlives a test. Written against the toolkit's
// driver alone, so that every backend runs the same tests.

#include "forms.h"

#include "toolkit/driver.h"
#include "toolkit/program.h"
#include "toolkit/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace behaviour {

// A row of the list this build was made from.
struct Row {
    std::u16string id;
    std::u16string ticket;
    std::u16string name;
    std::u16string score;
};

const std::vector<Row> &rows();

// The row at a 1-based position; past the end of a short list, its last row.
const Row &row(std::size_t position);

// The first row whose ID ends in X, or none.
const Row *rowWithIdEndingInX();

// A message box as the test saw it, with what the two inputs held meanwhile.
struct Message {
    toolkit::testing::MessageBoxSeen box;
    std::u16string id;
    std::u16string ticket;
};

enum class State { Entry, Result };

class ProgramTest : public ::testing::Test {
protected:
    std::vector<Message> messages;
    std::vector<std::u16string> changes; // the trace, with "message" where a box opened

    void SetUp() override { startProgram(false); }
    void TearDown() override;

    // Loads and shows the query window as the start does.
    void startProgram(bool traced);
    void startTraced();

    // What a user does.
    static void query(const std::u16string &id, const std::u16string &ticket);
    static void query(const Row &r) { query(r.id, r.ticket); }

    static void expectState(State state);
    static std::vector<std::u16string> texts();
};

// Number texts as the trace writes them: the shortest that reads back.
std::u16string number(float value);

} // namespace behaviour
