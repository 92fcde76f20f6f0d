// Numbered diagnostics and their report formats.
#pragma once
#include "base/position.h"

namespace base {

constexpr int MESSAGE_COUNT = 109;
// A formatted message text is cut to MESSAGE_TEXT_MAX - 1 characters.
constexpr int MESSAGE_TEXT_MAX = 128;
extern const char* const message_table[MESSAGE_COUNT];

// The numbered messages; the number selects the text in message_table
// (slots 38 and 86 are unused).
enum class Msg : int {
    InsufficientMemory = 0,             // "insufficient memory\n"
    StringTooLong = 1,                  // "string too long"
    ReservedKeyword = 2,                // "illegal use of a reserved keyword"
    IllegalStructure = 3,               // "illegal structure"
    DuplicateSymbol = 4,                // "duplicate symbol name"
    NonExistingParameter = 5,           // "declaration of a non-existing parameter"
    NegativeShiftCount = 6,             // "negative shift count"
    ShiftCountTooLarge = 7,             // "shift count is greater than number of bits in left operand"
    SymbolUsedAsParameter = 8,          // "symbol already used as parameter"
    LocalTypeNotAccepted = 9,           // "this type is not accepted for a local variable"
    CharExpected = 10,                  // " %c expected"
    IllegalExpression = 11,             // "illegal expression"
    UndefinedVariable = 12,             // "undefined variable"
    IntegerExpected = 13,               // "integer type expected"
    IndexOutOfRange = 14,               // "index out of range"
    IllegalReference = 15,              // "illegal reference"
    UnexpectedCharacter = 16,           // "unexpected character"
    NumberTooLarge = 17,                // "number is too large"
    IllegalSymbol = 18,                 // "illegal symbol"
    FunctionNameReference = 19,         // "illegal reference to function name"
    ArrayReference = 20,                // "illegal reference to array"
    PrematureEnd = 21,                  // "premature end statement"
    OutOfContext = 22,                  // "statement out of context"
    UnrecognizableStatement = 23,       // "unrecognizable statement"
    ConstantExpected = 24,              // "constant integer value expected"
    IllegalAssignment = 25,             // "illegal assignment"
    LabelExpected = 26,                 // "a label is expected (CASE or @) inside a .switch statement"
    GroupExpected = 27,                 // "group type expected"
    GroupSizesDiffer = 28,              // "different group sizes"
    IllegalUseOfStatement = 29,         // "illegal use of statement"
    ReturnTypeMismatch = 30,            // "mismatch between returned value and function type"
    UnderBooleanCondition = 31,         // "%s statement evaluated under a boolean condition"
    UnknownParameter = 32,              // "unknown parameter"
    TypesDoNotMatch = 33,               // "types do not match"
    CommaOrParenExpected = 34,          // " , or ) expected"
    NotSimpleInteger = 35,              // "variable is not a simple integer"
    ZeroIncrement = 36,                 // "zero increment"
    ParameterCount = 37,                // "illegal number of parameters"
    TooManyParameters = 39,             // "too many parameters"
    DuplicateAttribute = 40,            // "same attribute appears more than once"
    NotAFunction = 41,                  // "function reference to a non function symbol"
    RecursiveCall = 42,                 // "illegal recursive call to a function"
    NestedFunctionDeclaration = 43,     // "illegal nesting of function declaration"
    DuplicateParameter = 44,            // "duplicate parameter name"
    EmptyFunctionBody = 45,             // "function body empty"
    IllegalDimension = 46,              // "illegal dimension specifier"
    IllegalDimensionSize = 47,          // "illegal dimension size"
    CommaOrSemicolonExpected = 48,      // " , or ; expected"
    TooManyVariables = 49,              // "total number of inputs,nodes and flip-flops exceeds limit"
    ParameterNotDeclared = 50,          // "parameter has no declaration"
    TooManyElements = 51,               // "too many elements inside []"
    IllegalMix = 52,                    // "illegal mix of variables"
    IllegalParameterUse = 53,           // "illegal use of function parameter"
    YesOrNoExpected = 54,               // "accepted values are only YES or NO"
    IllegalType = 55,                   // "illegal type"
    CommaOrBracketExpected = 56,        // " , or  ] expected"
    IllegalFileNumber = 57,             // "file number has an illegal value"
    FormatArgumentCount = 58,           // "control string does not match no. of parameters"
    IllegalConversion = 59,             // "illegal conversion specifier '%c'"
    ElementOverridden = 60,             // "element no. %d : new value overrides old value"
    ConversionTypeMismatch = 61,        // "mismatch between conversion specifier and parameter type"
    TooManyAttributeStrings = 62,       // "too many attribute strings"
    ValueOverridden = 63,               // "new value overrides old value"
    BooleanExpected = 64,               // "boolean type expected"
    NestingExceeded = 65,               // "nesting exceeded maximal allowed value"
    IllegalOperation = 66,              // "illegal operation"
    IllegalValue = 67,                  // "illegal value"
    DivideOverflow = 68,                // "divide overflow"
    TooManyDataFiles = 69,              // "too many data files"
    IllegalArgumentType = 70,           // "parameter has illegal type"
    TooManyOutputFiles = 71,            // "too many output files"
    MissingSourceName = 72,             // "missing source file name"
    MissingEnd = 73,                    // "missing end statement"
    UndefinedFunction = 74,             // "undefined function"
    InputFileOpen = 75,                 // "input file open error"
    ArgumentTypesDiffer = 76,           // "type of parameters does not match"
    NotAVariable = 77,                  // "parameter is not a variable"
    ExtminInputOpen = 78,               // "error trying to open zarbdat.bi for output"
    ExtminRun = 79,                     // "error trying to load and execute extmin"
    IllegalArgumentValue = 80,          // "parameter has illegal value"
    ExtminOutputOpen = 81,              // "error trying to open zarbdat.bo for input"
    ExtminSizeMismatch = 82,            // "illegal number of elements detected in zarbdat.bo"
    IllegalDeclaration = 83,            // "illegal declaration statement"
    OutputFileOpen = 84,                // "error trying to open file '%s' for output"
    WriteError = 85,                    // "I/O error during file write operation"
    ElementNotAnInput = 87,             // "element no. %d of parameter does not represent an input"
    NotAnInput = 88,                    // "parameter does not represent an input"
    AssignedTwiceInValues = 89,         // "same variable assigned more than once inside values statement"
    SingleScalarOnly = 90,              // "specified format accepts only a single scalar variable"
    NotStabilized = 91,                 // "network did not stabilize after %ld steps"
    IllegalExtension = 92,              // "illegal extension string after a ':'"
    StringSizeLimit = 93,               // "string size exceeds implementation limits"
    TooManyElementsInList = 94,         // "too many elements"
    IntNotZeroOrOne = 95,               // "int to bool conversion - integer value is not 0 or 1"
    IllegalCharConstant = 96,           // "illegal character constant"
    VarlenGroupAsElement = 97,          // "variable length boolean group is not allowed as element"
    LeftIndexNotGreater = 98,           // "left index must be greater than right index"
    IllegalAttributeDefinition = 99,    // "illegal definition of attribute value"
    UndefinedAttribute = 100,           // "undefined attribute '%s'"
    IllegalAttributeValue = 101,        // "illegal type or value for attribute %s"
    DataFileOpen = 102,                 // "error trying to open data file '%s' for input"
    FileNotOpen = 103,                  // "file number %d is not open"
    IllegalMacroUse = 104,              // "illegal use of macro"
    SimulatedDontCare = 105,            // "simulated value of variable '%s' is don't care"
    DestinationTooSmall = 106,          // "destination array size is too small"
    IllegalStatusCode = 107,            // "illegal value (%lx HEX)"
    AttributeRedefined = 108,           // "attribute '%s' is already defined. cannot redefine"
};

// What a report does besides printing its text.
enum class Severity : int {
    // Counts towards exit status 1; nothing else changes.
    Warning = 1,
    // Checking: the rest of the statement is skipped and checking goes on
    // after it.  Executing: the run ends.
    AbandonStatement = 2,
    // Checking: the construct goes on in place, right where it was reported.
    // Executing: the run ends.
    ContinueChecking = 3,
    // The run ends at once in either pass; no position is printed.
    Fatal = 4,
};

// The file named by the last "file" line printed; a file line is printed
// only when a message's file differs.
constexpr int LAST_FILE_MAX = 80;
extern char last_file_printed[LAST_FILE_MAX + 1];
// Prints the "file" line (format with one %s) when name is not the file
// named last.
void note_file(const char* name, const char* format);

// Passes over the rest of the statement in hand after an error that abandons
// it while checking; the tokenizer installs it when the store is loaded.
extern void (*skip_statement_hook)();

// How reports are written: zarb's own position lines (the default) or one
// line per message in the form editors and CI read,
// "FILE:LINE:COL: error: TEXT".
enum class DiagFormat : int { Zarb, Gnu };
extern DiagFormat diag_format;

// A message of the one-line form without a column: "FILE:LINE: error: TEXT"
// (the preprocessor knows lines only), "FILE: error: TEXT" when line is 0,
// "zarb: error: TEXT" when file is null too.
void print_gnu_line(const char* file, int line, Severity severity, const char* text);
// A report in the one-line form; msg is the message number, or -1 for a
// text given as it is.  Only prints.
void print_gnu_report(int msg, const char* text, Severity severity, const SrcPos* pos);

void report(Msg msg, Severity severity, const SrcPos* pos);
void report_d(long value, Msg msg, Severity severity, const SrcPos* pos);
void report_s(const char* text, Msg msg, Severity severity, const SrcPos* pos);
void report_c(char c, Msg msg, Severity severity, const SrcPos* pos);
void report_text(const char* text, Severity severity, const SrcPos* pos);
// Prints a text in the fatal form, without a position, and records the
// fatal severity; the caller ends the run.
void print_fatal(const char* text);

[[noreturn]] void internal_error(int number);

}  // namespace base
