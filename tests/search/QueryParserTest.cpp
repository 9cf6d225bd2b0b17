// The query parser: the rewrite of queries into the operator form, the splitters, the single
// rewrite steps, the messages of malformed queries and the limits of a rewrite.
#include "search/QueryParser.h"

#include <UiTest.h>

#include <string>
#include <vector>

namespace {

// Messages come up as scripted message boxes: a box that a case does not expect fails it.
class QueryParserTest : public ui::UiTest {
protected:
    // Chains to the base setup before anything else, then fixes the default scope at sentence,
    // because the default is shared state that some cases change and plain operators read.
    void SetUp() override
    {
        ui::UiTest::SetUp();
        SetDefaultScope(QUERY_SCOPE_SENTENCE);
    }
    // Restores the sentence default before the base teardown, so a case that changed the scope
    // leaves nothing behind for the cases after it.
    void TearDown() override
    {
        SetDefaultScope(QUERY_SCOPE_SENTENCE);
        ui::UiTest::TearDown();
    }

    // Collects the text of every box the host logged since the last script reset. Cases use it to
    // prove that nothing was shown at all.
    static std::vector<std::string> ShownMessages()
    {
        std::vector<std::string> texts;
        for (const host::MessageBoxRecord& box : host::MessageBoxLog())
            texts.push_back(box.text);
        return texts;
    }

    // The operator form of a query that must be accepted without a message.
    static std::string Rewrite(const char* pszQuery)
    {
        // A null check alone is not enough here: the stop flag must also be set after the rewrite.
        // That keeps later calls to the splitters silent.
        CString strForm;
        EXPECT_TRUE(RewriteQuery(pszQuery, strForm)) << pszQuery;
        EXPECT_TRUE(IsQueryStopped());
        return std::string(strForm);
    }

    // The one message that a rejected query shows.
    // The box is a plain OK box.
    static std::string Rejection(const char* pszQuery)
    {
        // Clears the log and any earlier scripted answers, so the count below covers only this
        // query.
        host::ResetUiScript();
        // Exactly one OK answer is queued. A second box would have no scripted answer and fail the
        // case.
        host::AnswerNextMessageBox(IDOK);
        // Starts non-empty so the emptiness check below proves that a rejection clears the output,
        // not merely leaves it alone.
        CString strForm("untouched");
        EXPECT_FALSE(RewriteQuery(pszQuery, strForm)) << pszQuery;
        EXPECT_TRUE(strForm.IsEmpty());
        EXPECT_TRUE(IsQueryStopped());
        std::vector<host::MessageBoxRecord> boxes = host::MessageBoxLog();
        EXPECT_EQ(1u, boxes.size()) << pszQuery;
        // Guards the calls to front() below when no box was shown at all; the count check above
        // has already reported that failure.
        if (boxes.empty())
            return std::string();
        EXPECT_EQ(static_cast<UINT>(MB_OK), boxes.front().type);
        // Shows that the queued OK answer was consumed by this box.
        EXPECT_TRUE(boxes.front().answered);
        return boxes.front().text;
    }
};

// One accepted query and the operator form it must rewrite to.
struct RewriteCase {
    const char* pszQuery;
    const char* pszForm;
};

TEST_F(QueryParserTest, RewritesQueriesIntoTheOperatorForm)
{
    // In the operator form, plain and/without take the default scope letter and number 0, as in
    // "&s0(". Or has no letter and becomes "|(". Right operands sit in parentheses, and the switch
    // byte replaces "/". Trace for "(CAT or DOG) and BIRD": the rightmost top-level word is "and",
    // and its left side is an or. The and is distributed over both alternatives, which gives
    // CAT&s0(BIRD)|(DOG&s0(BIRD)).
    const RewriteCase cases[] = {
        // The worked examples.
        {"CAT and DOG", "CAT&s0(DOG)"},
        {"CAT without DOG", "CAT!s0(DOG)"},
        {"(CAT or DOG) and BIRD", "CAT&s0(BIRD)|(DOG&s0(BIRD))"},
        {"CAT /t", "CAT\xED(T)"},
        // Operators of equal rank associate to the left.
        {"a and b or c", "A&s0(B)|(C)"},
        {"a or b and c", "A&s0(C)|(B&s0(C))"},
        {"a and b and c", "A&s0(B)&s0(C)"},
        {"a or b or c", "A|(B)|(C)"},
        {"a and (b and c)", "A&s0(B)&s0(C)"},
        {"a or (b or c)", "A|(B)|(C)"},
        // Every spelling of and, with each scope and a number.
        {"cat andw3 dog", "CAT&w3(DOG)"},
        {"cat nearw dog", "CAT&w0(DOG)"},
        {"cat &w12 dog", "CAT&w12(DOG)"},
        {"cat ands dog", "CAT&s0(DOG)"},
        {"cat nears2 dog", "CAT&s2(DOG)"},
        {"cat &s dog", "CAT&s0(DOG)"},
        {"cat andp dog", "CAT&p0(DOG)"},
        {"cat nearp4 dog", "CAT&p4(DOG)"},
        {"cat &p dog", "CAT&p0(DOG)"},
        {"cat andh dog", "CAT&h0(DOG)"},
        {"cat nearh dog", "CAT&h0(DOG)"},
        {"cat &h1 dog", "CAT&h1(DOG)"},
        {"cat anda dog", "CAT&a0(DOG)"},
        {"cat neara dog", "CAT&a0(DOG)"},
        {"cat &a dog", "CAT&a0(DOG)"},
        {"cat and dog", "CAT&s0(DOG)"},
        {"cat near dog", "CAT&s0(DOG)"},
        {"cat & dog", "CAT&s0(DOG)"},
        {"cat and5 dog", "CAT&s5(DOG)"},
        {"cat near300 dog", "CAT&s44(DOG)"},
        {"cat AnD dog", "CAT&s0(DOG)"},
        // Every spelling of without.
        {"cat withoutw4 dog", "CAT!w4(DOG)"},
        {"cat notw dog", "CAT!w0(DOG)"},
        {"cat !w2 dog", "CAT!w2(DOG)"},
        {"cat withouts dog", "CAT!s0(DOG)"},
        {"cat nots dog", "CAT!s0(DOG)"},
        {"cat !s dog", "CAT!s0(DOG)"},
        {"cat withoutp dog", "CAT!p0(DOG)"},
        {"cat notp dog", "CAT!p0(DOG)"},
        {"cat !p3 dog", "CAT!p3(DOG)"},
        {"cat withouth dog", "CAT!h0(DOG)"},
        {"cat noth1 dog", "CAT!h1(DOG)"},
        {"cat !h dog", "CAT!h0(DOG)"},
        {"cat withouta dog", "CAT!a0(DOG)"},
        {"cat nota dog", "CAT!a0(DOG)"},
        {"cat !a dog", "CAT!a0(DOG)"},
        {"cat not dog", "CAT!s0(DOG)"},
        {"cat ! dog", "CAT!s0(DOG)"},
        {"cat without2 dog", "CAT!s2(DOG)"},
        // Or.
        {"cat or dog", "CAT|(DOG)"},
        {"cat | dog", "CAT|(DOG)"},
        {"cat or5 dog", "CAT|(DOG)"},
        // Symbols need no spaces; operator words do.
        {"cat&dog", "CAT&s0(DOG)"},
        {"cat|dog", "CAT|(DOG)"},
        {"cat!dog", "CAT!s0(DOG)"},
        {"cat &5dog", "CAT&s5(DOG)"},
        {"cat &wdog", "CAT&s0(WDOG)"},
        {"catand dog", "CATAND DOG"},
        {"cat and5dog", "CAT AND5DOG"},
        {"cat andrew", "CAT ANDREW"},
        {"cat orange", "CAT ORANGE"},
        // An operator at the first character, or at the end, is part of a term.
        {"NOT cat", "NOT CAT"},
        {"!cat", "!CAT"},
        {"cat and", "CAT AND"},
        {"and or notice", "AND|(NOTICE)"},
        {"andor", "ANDOR"},
        // An operator word that is no operator is a word to search for, alone or beside one.
        {"not", "NOT"},
        {"NOT", "NOT"},
        {"without", "WITHOUT"},
        {"without /t", "WITHOUT\xED(T)"},
        {"/d1", "/D1"},
        {"/t", "/T"},
        {"and or not", "AND|(NOT)"},
        {"near5 or andw3", "NEAR5|(ANDW3)"},
        {"(and) or (without)", "AND|(WITHOUT)"},
        {"and&or", "AND&s0(OR)"},
        {"cat and ()", "CAT&s0()"},
        {"cat &", "CAT&s0()"},
        // Distribution over or, and negation of groups (De Morgan).
        {"a and (b or c)", "A&s0(B)|(A&s0(C))"},
        {"(a or b) and (c or d)", "A&s0(C)|(A&s0(D))|(B&s0(C))|(B&s0(D))"},
        {"a not (b or c)", "A!s0(B)!s0(C)"},
        {"a not (b and c)", "A!s0(B)|(A!s0(C))"},
        {"a andw2 (b ands c)", "A&w2(B)&s0(C)"},
        {"a nearp (b or c)", "A&p0(B)|(A&p0(C))"},
        // Phrases, sentence groups and groups.
        {"\"cat and dog\"", "\"CAT AND DOG\""},
        {"\"cat and dog\" or bird", "\"CAT AND DOG\"|(BIRD)"},
        {"\"a (b\" and c", "\"A (B\"&s0(C)"},
        {"\"@cat dog\" and bird", "\"@CAT DOG\"&s0(BIRD)"},
        {"\"@cat dog\"", "\"@CAT DOG\""},
        {"((cat and dog))", "CAT&s0(DOG)"},
        {"  ( ( cat )  and  dog )  ", "CAT&s0(DOG)"},
        {"cat dog", "CAT DOG"},
        // Switches: a "/" after a space or ")"; the letter is judged by the evaluator.
        {"cat /d5", "CAT\xED(D5)"},
        {"cat and dog /t", "CAT&s0(DOG)\xED(T)"},
        {"(cat)/t", "CAT\xED(T)"},
        {"cat /x", "CAT\xED(X)"},
        {"cat/t", "CAT/T"},
        // Terms keep their other characters; letters are upper-cased on the Western code page,
        // so a typed 0xED is a letter, never the switch.
        {"caf\xE9 and th\xE9", "CAF\xC9&s0(TH\xC9)"},
        {"cat \xED dog", "CAT \xCD DOG"},
        {"u.s.a. and 3.5 and $10", "U.S.A.&s0(3.5)&s0($10)"},
        {"", ""},
        {"   ", ""},
        {"()", ""},
    };
    // Each mismatch names its query, so a failing table row can be found without counting entries.
    for (const RewriteCase& c : cases)
        EXPECT_EQ(c.pszForm, Rewrite(c.pszQuery)) << "query: " << c.pszQuery;
    // No accepted query, including the empty and all-space ones, may show a box.
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(QueryParserTest, PlainOperatorsUseTheDefaultScope)
{
    // Default scope and the two forms that "and8" and "not8" must give under it. The number 8 is
    // kept, and only the letter follows the default.
    const struct {
        int nScope;
        const char* pszAnd;
        const char* pszNot;
    } cases[] = {
        {QUERY_SCOPE_WORDS, "CAT&w8(DOG)", "CAT!w8(DOG)"},
        {QUERY_SCOPE_SENTENCE, "CAT&s8(DOG)", "CAT!s8(DOG)"},
        {QUERY_SCOPE_PARAGRAPH, "CAT&p8(DOG)", "CAT!p8(DOG)"},
        {QUERY_SCOPE_SECTION, "CAT&h8(DOG)", "CAT!h8(DOG)"},
        {QUERY_SCOPE_ARTICLE, "CAT&a8(DOG)", "CAT!a8(DOG)"},
    };
    for (const auto& c : cases) {
        // Set and read back first, so a failed form below is not mistaken for a failed setter.
        SetDefaultScope(c.nScope);
        EXPECT_EQ(c.nScope, GetDefaultScope());
        EXPECT_EQ(c.pszAnd, Rewrite("cat and8 dog"));
        // Without follows the same default as and, but with "!" in place of "&".
        EXPECT_EQ(c.pszNot, Rewrite("cat not8 dog"));
        // Scoped operators ignore the default.
        EXPECT_EQ("CAT&s0(DOG)", Rewrite("cat ands dog"));
    }
    // Scope numbers outside 1-5 leave the default as it was.
    SetDefaultScope(QUERY_SCOPE_PARAGRAPH);
    // Each out-of-range value must be ignored, so the paragraph default set just above survives
    // all three calls.
    SetDefaultScope(QUERY_SCOPE_NEGATION);
    SetDefaultScope(6);
    SetDefaultScope(-1);
    EXPECT_EQ(QUERY_SCOPE_PARAGRAPH, GetDefaultScope());
}

TEST_F(QueryParserTest, MalformedQueriesShowOneMessageAndGiveNoForm)
{
    const struct {
        const char* pszQuery;
        const char* pszMessage;
    } cases[] = {
        {"(cat", "Missing right parenthesis"},
        {"cat)", "Missing left parenthesis"},
        {"\"cat", "Missing quotation mark"},
        {"cat and \"dog", "Missing quotation mark"},
        {"(cat and dog", "Missing right parenthesis"},
        {"cat and dog)", "Missing left parenthesis"},
        {"((cat) and dog", "Missing right parenthesis"},
        {"cat and (dog or (bird and fish)", "Missing right parenthesis"},
        {"cat) and (dog", "Missing right parenthesis"},
        {"(a and (b", "Missing right parenthesis"},
        {"a) or b) and c", "Missing left parenthesis"},
        {"\"(cat", "Missing right parenthesis"},
        {"cat /t and \"dog", "Missing quotation mark"},
        // Operators whose terms hold no word or number to search for.
        {"& | !", "Missing search word"},
        {"&", "Missing search word"},
        {"! /t", "Missing search word"},
        {"( ) or ( )", "Missing search word"},
        {"\"\" and ()", "Missing search word"},
        {"| /d5", "Missing search word"},
    };
    // The cases also show that parentheses inside an unclosed quotation still count: "\"(cat"
    // reports the parenthesis, not the quotation mark.
    for (const auto& c : cases)
        EXPECT_EQ(c.pszMessage, Rejection(c.pszQuery)) << "query: " << c.pszQuery;
}

TEST_F(QueryParserTest, IllegalSwitchMessageNamesTheLetter)
{
    // Only the full message for 'X' is checked, and it shows the letter lower-cased in the first
    // line.
    EXPECT_STREQ("Illegal switch \"/x\".  Use \"/t\"\n"
                 "for tables only searching, or\n"
                 "\"/d{search number}\" for domain\n"
                 "searching.",
                 FormatIllegalSwitch('X'));
    // Left(20) keeps just the first sentence, since "Illegal switch \"/q\"." is exactly 20
    // characters. Digits stay as they are, and 0xC9 is lower-cased to 0xE9. NUL, newline and DEL
    // are shown as a space.
    EXPECT_STREQ("Illegal switch \"/q\".", FormatIllegalSwitch('q').Left(20));
    EXPECT_STREQ("Illegal switch \"/5\".", FormatIllegalSwitch('5').Left(20));
    EXPECT_STREQ("Illegal switch \"/\xE9\".", FormatIllegalSwitch('\xC9').Left(20));
    EXPECT_STREQ("Illegal switch \"/ \".", FormatIllegalSwitch('\0').Left(20));
    EXPECT_STREQ("Illegal switch \"/ \".", FormatIllegalSwitch('\n').Left(20));
    EXPECT_STREQ("Illegal switch \"/ \".", FormatIllegalSwitch('\x7F').Left(20));
}

TEST_F(QueryParserTest, StopFlagSilencesSplittingAfterARewrite)
{
    // Receivers for the splitters. Their values are never checked here, because each call below
    // must fail.
    CString strForm, strLeft, strRight;
    int nCode = -1, nNumber = -1;
    // ASSERT, not EXPECT, because every line after it relies on a finished rewrite having set the
    // stop flag.
    ASSERT_TRUE(RewriteQuery("cat and dog", strForm));
    EXPECT_TRUE(IsQueryStopped());
    // Splitting a broken text later (the evaluator, the spelling check) fails quietly.
    EXPECT_FALSE(SplitAtOperatorWord("cat and (dog", nCode, nNumber, strLeft, strRight));
    EXPECT_FALSE(SplitAtSymbolOperator("A&(B", nCode, nNumber, strLeft, strRight));
    // Reporting is suppressed outright while stopped, even for a direct call.
    ReportQueryError("never shown");
    EXPECT_TRUE(ShownMessages().empty());
    // A failed rewrite leaves the flag set too, and the next rewrite reports again.
    EXPECT_EQ("Missing right parenthesis", Rejection("(cat"));
    EXPECT_FALSE(SplitAtOperatorWord("(cat", nCode, nNumber, strLeft, strRight));
    // The single box is the one from the rejection above, because Rejection reset the log before
    // running. The later failed split added none.
    EXPECT_EQ(1u, ShownMessages().size());
    EXPECT_EQ("Missing left parenthesis", Rejection("cat)"));
}

// Expected result of one splitter call. The code, number and both sides are only compared when
// bSplit is TRUE.
struct SplitCase {
    const char* pszText;
    BOOL bSplit;
    int nCode;
    int nNumber;
    const char* pszLeft;
    const char* pszRight;
};

// Both splitters share one signature, so the same table check serves either of them through a
// function pointer.
void ExpectSplits(BOOL (*pfnSplit)(LPCSTR, int&, int&, CString&, CString&),
                  const std::vector<SplitCase>& cases)
{
    for (const SplitCase& c : cases) {
        // Outputs start as -1 and "-" so a successful split that forgot to write an output is
        // caught.
        int nCode = -1, nNumber = -1;
        CString strLeft("-"), strRight("-");
        EXPECT_EQ(c.bSplit, pfnSplit(c.pszText, nCode, nNumber, strLeft, strRight))
            << "text: " << c.pszText;
        // A refused split promises nothing about its outputs, so they are left unchecked.
        if (!c.bSplit)
            continue;
        EXPECT_EQ(c.nCode, nCode) << "text: " << c.pszText;
        EXPECT_EQ(c.nNumber, nNumber) << "text: " << c.pszText;
        EXPECT_STREQ(c.pszLeft, strLeft) << "text: " << c.pszText;
        EXPECT_STREQ(c.pszRight, strRight) << "text: " << c.pszText;
    }
}

// The rightmost top-level operator becomes the root, which makes equal ranks associate to the
// left. For "a or b and c" the split is at "and", with left "a or b". Sides come back trimmed of
// spaces and enclosing parentheses. Words count only between separators: "(a)or (b)" splits, but
// "(a)or(b)" does not. A symbol needs no separator, and "&wdog" is plain "&" before the term
// "wdog". A trailing "&" alone is refused, while "&5" splits with an empty right side.
TEST_F(QueryParserTest, SplitAtOperatorWordFindsTheRightmostTopLevelWord)
{
    ExpectSplits(SplitAtOperatorWord, {
        {"cat and dog", TRUE, QUERY_AND, 0, "cat", "dog"},
        {"  cat   AND   dog  ", TRUE, QUERY_AND, 0, "cat", "dog"},
        {"cat andw3 dog", TRUE, QUERY_AND_WORDS, 3, "cat", "dog"},
        {"cat near300 dog", TRUE, QUERY_AND, 44, "cat", "dog"},
        {"cat near99999999999999999999 dog", TRUE, QUERY_AND, 255, "cat", "dog"},
        {"a or b and c", TRUE, QUERY_AND, 0, "a or b", "c"},
        {"a and b or c", TRUE, QUERY_OR, 0, "a and b", "c"},
        {"cat and (dog or bird)", TRUE, QUERY_AND, 0, "cat", "dog or bird"},
        {"(cat or dog) nota bird", TRUE, QUERY_NOT_ARTICLE, 0, "cat or dog", "bird"},
        {"((cat and dog))", TRUE, QUERY_AND, 0, "cat", "dog"},
        {"(a)or (b)", TRUE, QUERY_OR, 0, "a", "b"},
        {"(a)or(b)", FALSE, 0, 0, "", ""},
        {"cat withouth7 dog", TRUE, QUERY_NOT_SECTION, 7, "cat", "dog"},
        {"cat&dog", TRUE, QUERY_AND, 0, "cat", "dog"},
        {"cat &wdog", TRUE, QUERY_AND, 0, "cat", "wdog"},
        {"cat &w dog", TRUE, QUERY_AND_WORDS, 0, "cat", "dog"},
        {"cat!pdog", TRUE, QUERY_NOT, 0, "cat", "pdog"},
        {"cat|dog", TRUE, QUERY_OR, 0, "cat", "dog"},
        {"cat &", FALSE, 0, 0, "", ""},
        {"cat &5", TRUE, QUERY_AND, 5, "cat", ""},
        {"cat /t", TRUE, QUERY_SWITCH, 0, "cat", "t"},
        {"cat /d12", TRUE, QUERY_SWITCH, 0, "cat", "d12"},
        {"(cat)/t", TRUE, QUERY_SWITCH, 0, "cat", "t"},
        {"cat/t", FALSE, 0, 0, "", ""},
        {"catand dog", FALSE, 0, 0, "", ""},
        {"NOT cat", FALSE, 0, 0, "", ""},
        {"! cat", FALSE, 0, 0, "", ""},
        {"cat and", FALSE, 0, 0, "", ""},
        {"cat", FALSE, 0, 0, "", ""},
        {"", FALSE, 0, 0, "", ""},
        {"a \"b and c\"", FALSE, 0, 0, "", ""},
        {"\"a or b\" and \"c or d\"", TRUE, QUERY_AND, 0, "\"a or b\"", "\"c or d\""},
        {"a (b and c)", FALSE, 0, 0, "", ""},
    });
    // Splitting outside a rewrite, with nothing unbalanced, shows no box.
    EXPECT_TRUE(ShownMessages().empty());
}

// Splits the operator form itself. A lower-case scope letter after "&" or "!" gives the scoped
// code. A digit right after the symbol gives the plain code, and "A&S(B)" also gives the plain
// code, because only lower-case letters are scopes. Text inside quotation marks or inside a scope
// form such as "s[0](...)" is not top level, so those rows are refused. Enclosing parentheses are
// trimmed first, which is why "(A&B)" splits.
TEST_F(QueryParserTest, SplitAtSymbolOperatorFindsTheRightmostTopLevelSymbol)
{
    ExpectSplits(SplitAtSymbolOperator, {
        {"CAT&s0(DOG)", TRUE, QUERY_AND_SENTENCE, 0, "CAT", "DOG"},
        {"A&p1(B)", TRUE, QUERY_AND_PARAGRAPH, 1, "A", "B"},
        {"A&w12(B)", TRUE, QUERY_AND_WORDS, 12, "A", "B"},
        {"A&h0(B)", TRUE, QUERY_AND_SECTION, 0, "A", "B"},
        {"A&a0(B)", TRUE, QUERY_AND_ARTICLE, 0, "A", "B"},
        {"A!s0(B)", TRUE, QUERY_NOT_SENTENCE, 0, "A", "B"},
        {"A!p0(B)", TRUE, QUERY_NOT_PARAGRAPH, 0, "A", "B"},
        {"A!w300(B)", TRUE, QUERY_NOT_WORDS, 44, "A", "B"},
        {"A!h0(B)", TRUE, QUERY_NOT_SECTION, 0, "A", "B"},
        {"A!a0(B)", TRUE, QUERY_NOT_ARTICLE, 0, "A", "B"},
        {"A&0(s[0](B))", TRUE, QUERY_AND, 0, "A", "s[0](B)"},
        {"A!0(s[0](B))", TRUE, QUERY_NOT, 0, "A", "s[0](B)"},
        {"A & s[0](B)", TRUE, QUERY_AND, 0, "A", "s[0](B)"},
        {"A&s0(B)|(C)", TRUE, QUERY_OR, 0, "A&s0(B)", "C"},
        {"A&s0(B)&w2(C)", TRUE, QUERY_AND_WORDS, 2, "A&s0(B)", "C"},
        {"CAT\xED(T)", TRUE, QUERY_SWITCH, 0, "CAT", "T"},
        // 0xEC is an operator character without a symbol: an empty symbol takes it.
        {"A\xEC" "B", TRUE, QUERY_NO_OPERATOR, 0, "A", "\xEC" "B"},
        {"A&S(B)", TRUE, QUERY_AND, 0, "A", "S(B)"},
        {"!A", FALSE, 0, 0, "", ""},
        {"(A&B)", TRUE, QUERY_AND, 0, "A", "B"},
        {"\"A&B\"", FALSE, 0, 0, "", ""},
        {"s[0](A&s0(B))", FALSE, 0, 0, "", ""},
        {"CAT", FALSE, 0, 0, "", ""},
    });
    // Refused rows are not malformed, so none of them may show a box.
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(QueryParserTest, SplittersRefuseUnbalancedText)
{
    // Outside a rewrite the stop flag is set, so they refuse without a message.
    CString strForm;
    // Run only to leave the stop flag set; its result does not matter here.
    RewriteQuery("cat", strForm);
    // Query spellings and operator-form spellings are mixed. Each has an unmatched parenthesis or
    // quotation mark, and both splitters get all of them.
    for (const char* pszText : {"cat and (dog", "a and b))", "a and \"b", "A&(B", "A)&B)", "A&\"B"}) {
        // The brace list deduces one function pointer type, which requires both splitters to keep
        // identical signatures.
        for (auto pfnSplit : {SplitAtOperatorWord, SplitAtSymbolOperator}) {
            int nCode, nNumber;
            CString strLeft, strRight;
            EXPECT_FALSE(pfnSplit(pszText, nCode, nNumber, strLeft, strRight)) << pszText;
        }
    }
    EXPECT_TRUE(ShownMessages().empty());
}

// An outer pair comes off only when its "(" closes at the last character. So "((a) (b))" loses one
// pair, while "(a) (b)" and all unbalanced texts stay as they are. A ")" inside quotation marks
// does not close a pair.
TEST_F(QueryParserTest, TrimQueryDropsSpacesAndEnclosingParentheses)
{
    const struct {
        const char* pszText;
        const char* pszTrimmed;
    } cases[] = {
        {"  cat  ", "cat"},
        {"(cat)", "cat"},
        {" ( ( cat ) ) ", "cat"},
        {"((a) (b))", "(a) (b)"},
        {"(a) (b)", "(a) (b)"},
        {"(a", "(a"},
        {"a)", "a)"},
        {"(a))", "(a))"},
        {"(\")\")", "\")\""},
        {"(\"(\"", "(\"(\""},
        {"()", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Starts non-empty so an empty result is known to have been written.
        CString strOut("-");
        TrimQuery(c.pszText, strOut);
        EXPECT_STREQ(c.pszTrimmed, strOut) << "text: " << c.pszText;
    }
    CString strSame(" (x) ");
    // Input and output are the same object, which must still give the trimmed text.
    TrimQuery(strSame, strSame);
    EXPECT_STREQ("x", strSame);
    // Any depth of enclosing parentheses comes off.
    std::string strDeep = std::string(20000, '(') + "cat" + std::string(20000, ')');
    CString strOut;
    TrimQuery(strDeep.c_str(), strOut);
    EXPECT_STREQ("cat", strOut);
}

// A whole scope form is a lower-case letter, a number in brackets and a parenthesised body that
// closes at the very end. Spaces and enclosing parentheses around the form are dropped first, and
// the body is trimmed the same way. Anything after the closing parenthesis, an upper-case letter,
// an unknown letter or a truncated form is refused.
TEST_F(QueryParserTest, MatchScopePrefixRecognisesWholeScopeForms)
{
    const struct {
        const char* pszText;
        BOOL bMatch;
        int nScope;
        int nNumber;
        const char* pszBody;
    } cases[] = {
        {"n[0](s[0](DOG))", TRUE, QUERY_SCOPE_NEGATION, 0, "s[0](DOG)"},
        {"w[3](A)", TRUE, QUERY_SCOPE_WORDS, 3, "A"},
        {"s[0](DOG)", TRUE, QUERY_SCOPE_SENTENCE, 0, "DOG"},
        {"p[12]( A B )", TRUE, QUERY_SCOPE_PARAGRAPH, 12, "A B"},
        {"h[0]((A))", TRUE, QUERY_SCOPE_SECTION, 0, "A"},
        {"  (a[1](A&s0(B)))  ", TRUE, QUERY_SCOPE_ARTICLE, 1, "A&s0(B)"},
        {"s[0]()", TRUE, QUERY_SCOPE_SENTENCE, 0, ""},
        {"s[0](\")\")", TRUE, QUERY_SCOPE_SENTENCE, 0, "\")\""},
        {"s[0](A)| s[0](B)", FALSE, 0, 0, ""},
        {"s[0](A", FALSE, 0, 0, ""},
        {"s[0]A", FALSE, 0, 0, ""},
        {"s[0", FALSE, 0, 0, ""},
        {"S[0](A)", FALSE, 0, 0, ""},
        {"x[0](A)", FALSE, 0, 0, ""},
        {"s", FALSE, 0, 0, ""},
        {"", FALSE, 0, 0, ""},
    };
    for (const auto& c : cases) {
        int nScope = -1, nNumber = -1;
        // Body starts as "-" so an empty body, as for "s[0]()", proves it was written.
        CString strBody("-");
        EXPECT_EQ(c.bMatch, MatchScopePrefix(c.pszText, nScope, nNumber, strBody))
            << "text: " << c.pszText;
        if (!c.bMatch)
            continue;
        EXPECT_EQ(c.nScope, nScope) << "text: " << c.pszText;
        EXPECT_EQ(c.nNumber, nNumber) << "text: " << c.pszText;
        EXPECT_STREQ(c.pszBody, strBody) << "text: " << c.pszText;
    }
}

TEST_F(QueryParserTest, BuildBracketFormPrintsEachOperator)
{
    // Paragraph is the default, so the plain AND and NOT rows must print "p". The scoped codes
    // ignore the default.
    SetDefaultScope(QUERY_SCOPE_PARAGRAPH);
    const struct {
        int nCode;
        const char* pszForm;
    } cases[] = {
        {QUERY_AND_SENTENCE, "L & s[5](R)"},
        {QUERY_AND_PARAGRAPH, "L & p[5](R)"},
        {QUERY_AND_WORDS, "L & w[5](R)"},
        {QUERY_AND_SECTION, "L & h[5](R)"},
        {QUERY_AND_ARTICLE, "L & a[5](R)"},
        {QUERY_NOT_SENTENCE, "L & n[0](s[5](R))"},
        {QUERY_NOT_PARAGRAPH, "L & n[0](p[5](R))"},
        {QUERY_NOT_WORDS, "L & n[0](w[5](R))"},
        {QUERY_NOT_SECTION, "L & n[0](h[5](R))"},
        {QUERY_NOT_ARTICLE, "L & n[0](a[5](R))"},
        {QUERY_AND, "L & p[5](R)"},
        {QUERY_NOT, "L & n[0](p[5](R))"},
        {QUERY_OR, "L | (R)"},
        {QUERY_SWITCH, "L \xED (R)"},
    };
    // Every code gets number 5 and operands L and R. Without wraps the scoped right side in
    // "n[0](...)", while or and the switch drop the number.
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszForm, BuildBracketForm(c.nCode, 5, "L", "R")) << "code " << c.nCode;
}

// A scope or negation placed over an operator is copied onto each operand. Negation also flips and
// with or, as in De Morgan, and two negations cancel. A bare term or a scope form simply gets
// wrapped.
TEST_F(QueryParserTest, ApplyScopePrefixMovesScopesAndNegationsInward)
{
    const struct {
        int nScope;
        int nNumber;
        const char* pszBody;
        const char* pszForm;
    } cases[] = {
        // Double negation collapses.
        {QUERY_SCOPE_NEGATION, 0, "n[0](CAT)", "CAT"},
        {QUERY_SCOPE_NEGATION, 0, "n[0](A&0(B))", "A&0(B)"},
        // De Morgan.
        {QUERY_SCOPE_NEGATION, 0, "A&0(B)", "n[0](A)| n[0](B)"},
        {QUERY_SCOPE_NEGATION, 0, "A|(B)", "n[0](A)& n[0](B)"},
        {QUERY_SCOPE_NEGATION, 0, "A\xED(T)", "n[0](A)& n[0](T)"},
        {QUERY_SCOPE_NEGATION, 0, "s[0](A)", "n[0](s[0](A))"},
        {QUERY_SCOPE_NEGATION, 0, "CAT", "n[0](CAT)"},
        // A scope goes into both operands without the inner number.
        {QUERY_SCOPE_WORDS, 3, "A&0(B)", "w[3](A)& w[3](B)"},
        {QUERY_SCOPE_SENTENCE, 0, "A|(B)", "s[0](A)| s[0](B)"},
        {QUERY_SCOPE_PARAGRAPH, 2, "A&w7(B)", "p[2](A)&w p[2](B)"},
        {QUERY_SCOPE_SECTION, 1, "A\xED(T)", "h[1](A)\xED h[1](T)"},
        {QUERY_SCOPE_ARTICLE, 0, "CAT", "a[0](CAT)"},
        {QUERY_SCOPE_SENTENCE, 0, "n[0](A)", "s[0](n[0](A))"},
    };
    // Each row starts from its own prefix and body, with no state carried between rows.
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszForm, ApplyScopePrefix(c.nScope, c.nNumber, c.pszBody))
            << "body: " << c.pszBody;
}

// A plain and that has an or on either side is distributed into one alternative per disjunct of
// that side. When both sides are or, only the left is split, and the right stays whole in each
// alternative. Or and the switch append to the chain, and and-chains are extended, not nested. A
// scoped and such as QUERY_AND_WORDS keeps an or operand intact.
TEST_F(QueryParserTest, CombineOperandsDistributesAndFlattens)
{
    const struct {
        int nCode;
        int nNumber;
        const char* pszLeft;
        const char* pszRight;
        const char* pszForm;
    } cases[] = {
        {QUERY_AND, 1, "A|(B)", "C", "(A&1(C))|(B&1(C))"},
        {QUERY_AND, 1, "A", "B|(C)", "(A&1(B))|(A&1(C))"},
        {QUERY_AND, 1, "A|(B)", "C|(D)", "(A&1(C|(D)))|(B&1(C|(D)))"},
        {QUERY_AND, 1, "A", "B&2(C)", "A&1(B)&2(C)"},
        {QUERY_AND, 1, "A&2(B)", "C", "A&2(B)&1(C)"},
        {QUERY_AND, 1, "A", "s[0](B)", "A&1(s[0](B))"},
        {QUERY_AND, 1, "A", "B", "A&1(B)"},
        {QUERY_OR, 0, "A", "B|(C)", "A|(B)|(C)"},
        {QUERY_OR, 0, "A|(B)", "C", "A|(B)|(C)"},
        {QUERY_OR, 0, "A&0(B)", "C&0(D)", "A&0(B)|(C&0(D))"},
        {QUERY_SWITCH, 0, "A", "T", "A\xED(T)"},
        {QUERY_SWITCH, 0, "A|(B)", "T", "A|(B)\xED(T)"},
        {QUERY_NOT, 4, "A", "B", "A!4(B)"},
        {QUERY_AND_WORDS, 3, "A", "B|(C)", "A&w3(B|(C))"},
    };
    // The stream message shows both operands and the numeric code, since the expected form alone
    // does not show the operator.
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszForm, CombineOperands(c.nCode, c.nNumber, c.pszLeft, c.pszRight))
            << c.pszLeft << " op " << c.nCode << " " << c.pszRight;
}

// A scope form on the right replaces the operator's own letter and number. So "and" with 9 and
// "w[3](B)" gives "&w3", and QUERY_AND_WORDS with "s[4](B)" gives "&s4". A negated right operand
// swaps and with without, and the number 9 is used only when the right side has no scope. Or and
// the switch take the right side unchanged.
TEST_F(QueryParserTest, JoinOperandsMergesAnOperatorWithTheScopeOnItsRight)
{
    const struct {
        int nCode;
        int nNumber;
        const char* pszRight;
        const char* pszForm;
    } cases[] = {
        {QUERY_AND, 9, "w[3](B)", "A&w3(B)"},
        {QUERY_AND, 9, "s[0](B)", "A&s0(B)"},
        {QUERY_AND, 9, "p[1](B)", "A&p1(B)"},
        {QUERY_AND, 9, "h[2](B)", "A&h2(B)"},
        {QUERY_AND, 9, "a[0](B)", "A&a0(B)"},
        {QUERY_AND, 9, "n[0](s[0](B))", "A!0(s[0](B))"},
        {QUERY_AND_WORDS, 9, "s[4](B)", "A&s4(B)"},
        {QUERY_NOT, 9, "w[3](B)", "A!w3(B)"},
        {QUERY_NOT, 9, "s[0](B)", "A!s0(B)"},
        {QUERY_NOT, 9, "p[0](B)", "A!p0(B)"},
        {QUERY_NOT, 9, "h[0](B)", "A!h0(B)"},
        {QUERY_NOT, 9, "a[0](B)", "A!a0(B)"},
        {QUERY_NOT, 9, "n[0](B)", "A&0(B)"},
        {QUERY_NOT_ARTICLE, 9, "p[7](B)", "A!p7(B)"},
        {QUERY_AND, 9, "B", "A&9(B)"},
        {QUERY_NOT_WORDS, 9, "B", "A!w9(B)"},
        {QUERY_OR, 9, "s[0](B)", "A|(s[0](B))"},
        {QUERY_SWITCH, 9, "T", "A\xED(T)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszForm, JoinOperands(c.nCode, c.nNumber, "A", c.pszRight))
            << "op " << c.nCode << " " << c.pszRight;
}

TEST_F(QueryParserTest, OversizedRewritesStopWithAMessage)
{
    // A query longer than any operator form may be.
    std::string strLong(QUERY_MAX_FORM_LENGTH + 1, 'A');
    EXPECT_EQ("Query too long", Rejection(strLong.c_str()));
    // A long query of one term is fine up to the limit.
    std::string strTerm(QUERY_MAX_FORM_LENGTH, 'A');
    // A single term of exactly the limit is accepted and only upper-cased.
    EXPECT_EQ(strTerm, Rewrite(strTerm.c_str()));

    // Distribution multiplies long alternatives past the limit of the form.
    std::string strLongGroups;
    // Three groups of two 6000-character alternatives each. Distribution gives eight alternatives,
    // each joining three long terms, so the length, not the depth, is what overflows.
    for (char ch : {'a', 'b', 'c'}) {
        if (!strLongGroups.empty())
            strLongGroups += " and ";
        strLongGroups += "(" + std::string(6000, ch) + " or " + std::string(6000, 'z') + ")";
    }
    EXPECT_EQ("Query too complex", Rejection(strLongGroups.c_str()));
    // Every further group of alternatives doubles the disjuncts, past the nesting limit.
    std::string strGroups = "(a0 or b0)";
    // Eight or-groups joined by and would distribute into 2^8 = 256 alternatives.
    for (int i = 1; i < 8; ++i)
        strGroups += " and (a" + std::to_string(i) + " or b" + std::to_string(i) + ")";
    EXPECT_EQ("Query too complex", Rejection(strGroups.c_str()));

    // A chain of operators deeper than the nesting limit.
    std::string strChain = "w0";
    // QUERY_MAX_NESTING + 1 operators, one more than allowed, joined left to right.
    for (int i = 1; i <= QUERY_MAX_NESTING + 1; ++i)
        strChain += " and w" + std::to_string(i);
    EXPECT_EQ("Query too complex", Rejection(strChain.c_str()));
    // A chain that fits.
    std::string strShort = "w0";
    std::string strForm = "W0";
    // 100 operators with the expected form built alongside: each "and" appends "&s0(Wn)" under the
    // sentence default.
    for (int i = 1; i <= 100; ++i) {
        strShort += " and w" + std::to_string(i);
        strForm += "&s0(W" + std::to_string(i) + ")";
    }
    EXPECT_EQ(strForm, Rewrite(strShort.c_str()));

    // Deep parentheses around one term come off whole.
    std::string strDeep = std::string(30000, '(') + "cat" + std::string(30000, ')');
    // Enclosing parentheses are stripped without nesting, so 30000 pairs are fine even though 5000
    // real groups below are not.
    EXPECT_EQ("CAT", Rewrite(strDeep.c_str()));
    // Deeply nested groups exceed the nesting limit instead of the stack.
    std::string strNested;
    // Each "a and (" opens a group holding an operator, so the depth grows with every repetition,
    // and all 5000 are closed at the end.
    for (int i = 0; i < 5000; ++i)
        strNested += "a and (";
    strNested += "b" + std::string(5000, ')');
    EXPECT_EQ("Query too complex", Rejection(strNested.c_str()));
}

TEST_F(QueryParserTest, EveryByteIsTermTextOrSyntax)
{
    // Each byte value alone and between two words: the parser always ends with a form or a
    // message, never loops, and reads nothing beyond the text.
    for (int ch = 1; ch < 256; ++ch) {
        char szAlone[2] = {static_cast<char>(ch), '\0'};
        // The byte sits directly between the words with no spaces, so symbol operators and the
        // switch are met in their tightest spelling.
        char szBetween[8] = {'c', 'a', 't', static_cast<char>(ch), 'd', 'o', 'g', '\0'};
        for (const char* psz : {szAlone, szBetween}) {
            // Resetting before each query makes the box count belong to that query alone.
            host::ResetUiScript();
            host::AnswerNextMessageBox(IDOK);
            CString strForm;
            BOOL bOk = RewriteQuery(psz, strForm);
            // An accepted query must show no box, and a rejected one exactly one.
            EXPECT_EQ(bOk ? 0u : 1u, ShownMessages().size()) << "byte " << ch;
            // Clears any unused answer, so it cannot carry over to the next query.
            host::ResetUiScript();
        }
    }
    // Bytes above 0x7F are letters of terms.
    EXPECT_EQ("\xC0\xDE\x80\x9F" "A&s0(\xA9\xBF)", Rewrite("\xE0\xFE\x80\xFF" "a and \xA9\xBF"));
}

}  // namespace
