// CSV rows written and read: quoting only where a field needs it, every line end form, and the
// line each row starts on.
#include "transfer/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "testkit/piece_source.h"

namespace domuscan {
namespace {

using Fields = std::vector<std::string>;

// Every row of a text: those read, and those with an error.
struct Read {
  std::vector<CsvRow> rows;
  std::vector<CsvRow> errors;
};

Read readRows(CsvReader& reader) {
  Read out;
  CsvRow row;
  while (reader.next(row)) (row.error.empty() ? out.rows : out.errors).push_back(row);
  return out;
}

bool sameRows(const std::vector<CsvRow>& a, const std::vector<CsvRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CsvRow& x, const CsvRow& y) {
    return x.line == y.line && x.fields == y.fields && x.fieldCount == y.fieldCount &&
           x.error == y.error && x.endsReading == y.endsReading && x.unended == y.unended;
  });
}

// Every row of the whole text; read in pieces, from one byte to more than the reader asks for,
// it must give the same rows: every case below holds the reader in pieces to the whole text.
Read readCsv(std::string_view text) {
  CsvReader whole(text);
  const Read out = readRows(whole);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, kInputPiece + 1}) {
    if (piece == 1 && text.size() > 300000) continue;  // the long cases take long a byte at a time
    testing::PieceSource source(text, piece);
    CsvReader inPieces(source);
    const Read read = readRows(inPieces);
    EXPECT_TRUE(sameRows(read.rows, out.rows) && sameRows(read.errors, out.errors))
        << "in pieces of " << piece << ": " << text.substr(0, 80);
  }
  return out;
}

// appendCsvRow adds to the end of the string it is given, so starting from an empty one yields
// exactly one row together with its closing CR LF.
std::string row(const Fields& fields) {
  std::string out;
  appendCsvRow(out, fields);
  return out;
}

TEST(CsvWriter, QuotesAFieldOnlyWhereItMust) {
  // A comma, a double quote, a CR or an LF in a field forces quotes, and a quote inside is
  // doubled, so SAY "HI" becomes "SAY ""HI""". Blanks and tabs at the edges force nothing. A row
  // of three empty fields can stay bare because its commas keep the line from being empty.
  const struct {
    Fields fields;
    std::string written;
  } cases[] = {
      {{"SMITH", "VA"}, "SMITH,VA\r\n"},
      {{"A, B", "C"}, "\"A, B\",C\r\n"},
      {{"SAY \"HI\""}, "\"SAY \"\"HI\"\"\"\r\n"},
      {{"\"", "x"}, "\"\"\"\",x\r\n"},
      {{"TWO\r\nLINES", "LF\nONLY", "CR\rONLY"}, "\"TWO\r\nLINES\",\"LF\nONLY\",\"CR\rONLY\"\r\n"},
      {{"", "", ""}, ",,\r\n"},
      {{""}, "\"\"\r\n"},  // bare it would be an empty line
      {{"  EDGES  ", "\tTAB"}, "  EDGES  ,\tTAB\r\n"},
      {{"CAF\xC3\xA9"}, "CAF\xC3\xA9\r\n"},
      {{"\xEF\xBB\xBFMARK"}, "\"\xEF\xBB\xBFMARK\"\r\n"},  // not the file's own mark
  };
  for (const auto& c : cases) EXPECT_EQ(row(c.fields), c.written);
}

TEST(CsvReader, ReadsRowsAndTheLinesTheyStartOn) {
  const struct {
    std::string text;
    std::vector<std::pair<std::size_t, Fields>> rows;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a\rb\r", {{1, {"a"}}, {2, {"b"}}}},
      {"\xEF\xBB\xBFname\r\nx\r\n", {{1, {"name"}}, {2, {"x"}}}},
      {",,\r\n", {{1, {"", "", ""}}}},
      {"a,\r\n", {{1, {"a", ""}}}},
      {"\"\"\r\n", {{1, {""}}}},
      {"\r\n\r\na\r\n\n", {{3, {"a"}}}},
      {"\"x, \"\"y\"\"\",z", {{1, {"x, \"y\"", "z"}}}},
      {"\"one\r\ntwo\nthree\rfour\",5\r\nnext\r\n",
       {{1, {"one\r\ntwo\nthree\rfour", "5"}}, {5, {"next"}}}},
      {"a\"b,c\"", {{1, {"a\"b", "c\""}}}},  // a quote not at a field's start is a character
      {"  spaced  , x ", {{1, {"  spaced  ", " x "}}}},
  };
  for (const auto& c : cases) {
    const Read table = readCsv(c.text);
    EXPECT_TRUE(table.errors.empty()) << c.text;
    ASSERT_EQ(table.rows.size(), c.rows.size()) << c.text;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(table.rows[i].line, c.rows[i].first) << c.text;
      EXPECT_EQ(table.rows[i].fields, c.rows[i].second) << c.text;
    }
  }
}

// A row with a syntax error is reported and the reading goes on at the next line.
TEST(CsvReader, ReportsAQuoteNeverClosedOrTextAfterAClosingQuoteAndReadsOn) {
  const struct {
    std::string text;
    std::vector<std::size_t> rowLines;
    std::size_t line;
    std::string message;
  } cases[] = {
      {"a\r\n\"open\r\nstill open", {1, 3}, 2, "a field's opening double quote is never closed"},
      {"a\r\nb\r\n\"x\"y,z\r\nc", {1, 2, 4}, 3, "text after a field's closing double quote"},
      {"\"two\r\nlines\" tail\r\nd", {3}, 2, "text after a field's closing double quote"},
  };
  for (const auto& c : cases) {
    const Read table = readCsv(c.text);
    ASSERT_EQ(table.errors.size(), 1u) << c.text;
    std::vector<std::size_t> lines;
    for (const CsvRow& row : table.rows) lines.push_back(row.line);
    EXPECT_EQ(lines, c.rowLines) << c.text;
    EXPECT_EQ(table.errors[0].line, c.line);
    EXPECT_EQ(table.errors[0].error, c.message);
  }
}

TEST(CsvReader, ReadsBackWhatTheWriterWrote) {
  std::mt19937 random(16);
  const std::string alphabet = "ab ,\"\r\n\xC3\xA9";
  for (int round = 0; round < 2000; ++round) {
    std::vector<Fields> rows(1 + random() % 4, Fields(1 + random() % 4));
    std::string text;
    for (Fields& fields : rows) {
      for (std::string& field : fields) {
        const std::size_t length = random() % 7;
        for (std::size_t i = 0; i < length; ++i) field += alphabet[random() % alphabet.size()];
      }
      appendCsvRow(text, fields);
    }
    const Read table = readCsv(text);
    ASSERT_TRUE(table.errors.empty()) << text;
    ASSERT_EQ(table.rows.size(), rows.size()) << text;
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(table.rows[i].fields, rows[i]);
  }
}

TEST(CsvReader, ReadsALongFieldWhole) {
  const std::string longField(kLongestCsvField, 'x');
  // The longest field the reader takes, bare and in quotes (with quotes inside).
  const std::string quotedField = "\"" + longField.substr(2) + "\"";
  const Read table = readCsv(row({longField, quotedField}));
  EXPECT_TRUE(table.errors.empty());
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].fields[0], longField);
  EXPECT_EQ(table.rows[0].fields[1], quotedField);
}

// Far into a long input, where the reader's window has moved on many times, a field is read as
// at its start: a quote never closed reads on from the line after the one it opened on, and a
// field one byte too long, bare or quoted, ends the reading.
TEST(CsvReader, ReadsFarIntoALongInputAsAtItsStart) {
  const std::string tooLong(kLongestCsvField + 1, 'x');
  const struct {
    std::string rest;
    std::size_t rowsAfter;
    std::string error;
  } cases[] = {
      {"\"" + std::string(60000, 'q') + "\r\nnext,y\r\n" + std::string(3000, 'q'), 2,
       "a field's opening double quote is never closed"},
      {tooLong + "\r\nafter\r\n", 0, "a field longer than 64 KiB; reading stops here"},
      {"\"" + tooLong + "\"\r\nafter\r\n", 0, "a field longer than 64 KiB; reading stops here"},
  };
  // Rows before the field, of lengths that put the field across the window's moves at every
  // place: they come about every half a piece.
  std::string rows;
  std::size_t lines = 0;
  while (rows.size() < 3 * kInputPiece) rows += "row" + std::to_string(++lines) + ",x\r\n";
  for (int shift = 0; shift < 6; ++shift) {
    for (const auto& c : cases) {
      const Read table = readCsv(rows + c.rest);
      ASSERT_EQ(table.errors.size(), 1u) << c.error;
      EXPECT_EQ(table.errors[0].line, lines + 1);
      EXPECT_EQ(table.errors[0].error, c.error);
      ASSERT_EQ(table.rows.size(), lines + c.rowsAfter) << c.error;
      if (c.rowsAfter > 0) {
        EXPECT_EQ(table.rows[lines].fields, (Fields{"next", "y"}));
      }
    }
    rows += std::string(kInputPiece / 10, 'p') + "\r\n";
    ++lines;
  }
}

}  // namespace
}  // namespace domuscan

namespace domuscan {
namespace {

// A last row without a line end that ends in a bare field is told, as a file cut short ends; the
// fields past those kept are counted.
TEST(CsvReader, TellsARowThatEndsTheTextInABareFieldAndCountsFieldsPastThoseKept) {
  const struct {
    std::string text;
    bool unended;
  } cases[] = {
      {"a,b\r\nc,25", true},      {"a,b\r\nc,", true},        {"a,b\r\nc,25\r\n", false},
      {"a,b\r\nc,\"25\"", false}, {"a,b\r\nc,25\n\n", false},
  };
  for (const auto& c : cases) {
    const Read table = readCsv(c.text);
    ASSERT_EQ(table.rows.size(), 2u) << c.text;
    EXPECT_FALSE(table.rows[0].unended) << c.text;
    EXPECT_EQ(table.rows[1].unended, c.unended) << c.text;
  }
  const Read wide = readCsv(std::string(100000, ',') + "\r\nx\r\n");
  ASSERT_EQ(wide.rows.size(), 2u);
  EXPECT_EQ(wide.rows[0].fieldCount, 100001u);
  EXPECT_EQ(wide.rows[0].fields.size(), kKeptCsvFields);
  EXPECT_EQ(wide.rows[1].fieldCount, 1u);
  EXPECT_EQ(wide.rows[1].fields, Fields{"x"});
}

}  // namespace
}  // namespace domuscan
