// A small test runner for the tests that need no Qt: one source, built by
// the Linux build and by the Windows build (run there under Wine).
//
//   TEST_CASE(name) { ... CHECK(x); CHECK_EQ(actual, expected); ... }
//
// A table of cases is a loop: ROW("name") labels the checks that follow it.
// The program runs every case (or those named on its command line), prints
// each failure with its file, line and row, and exits with 1 when any failed.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace check {

using TCaseFunction = void (*)();

// Registers a case at start-up.
struct TRegister {
    TRegister(const char* Name, TCaseFunction Run);
};

// The row that the checks of a table belong to, until the next ROW.
void SetRow(std::string Name);

// A failed check ends its case.
[[noreturn]] void Fail(const std::string& What, const char* File, int Line);

// Bytes shown as C escapes, so that line endings and UTF-8 show.
std::string Quote(const std::string& Text);

template <class T> std::string Show(const T& Value) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return Quote(std::string(Value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return Value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(Value));
    } else if constexpr (requires { Value.first; }) {
        return "(" + Show(Value.first) + ", " + Show(Value.second) + ")";
    } else {
        std::string text = "{";
        for (const auto& element : Value) {
            text += " " + Show(element);
        }
        return text + " }";
    }
}

template <class A, class B>
void Equal(const A& Actual, const B& Expected, const char* Text, const char* File, int Line) {
    if (!(Actual == Expected)) {
        Fail(std::string(Text) + "\n    actual:   " + Show(Actual) +
                 "\n    expected: " + Show(Expected),
             File, Line);
    }
}

} // namespace check

#define TEST_CASE(Name)                                                                            \
    static void Name();                                                                            \
    static const check::TRegister Name##Registered(#Name, Name);                                   \
    static void Name()
#define ROW(Name) check::SetRow(Name)
#define CHECK(Condition)                                                                           \
    ((Condition) ? void() : check::Fail("CHECK(" #Condition ")", __FILE__, __LINE__))
#define CHECK_EQ(Actual, Expected)                                                                 \
    check::Equal((Actual), (Expected), "CHECK_EQ(" #Actual ", " #Expected ")", __FILE__, __LINE__)
// The statement throws an exception whose Message is Expected.
#define CHECK_THROWS_MESSAGE(Statement, Expected)                                                  \
    do {                                                                                           \
        bool thrown = false;                                                                       \
        try {                                                                                      \
            Statement;                                                                             \
        } catch (const vel::Exception& e) {                                                        \
            thrown = true;                                                                         \
            CHECK_EQ(e.Message, (Expected));                                                       \
        }                                                                                          \
        if (!thrown) {                                                                             \
            check::Fail("no exception from " #Statement, __FILE__, __LINE__);                      \
        }                                                                                          \
    } while (false)
