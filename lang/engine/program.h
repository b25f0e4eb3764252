// Statement records and program units: what the reader makes of a program text and what the interpreter runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lang/text/text.h"

namespace rvk::reader {
struct ParticleSplit;
}

namespace rvk::engine {

struct xxCmdData;
struct PhrasePlan;

// Fixed when the line is read; the interpreter turns CommandStmt into one of the procedure-call kinds the first
// time the statement names a user procedure.
enum class StatementKind : int16_t {
  CommandStmt = 0,
  VariableAssignStmt = 1,
  SettingAssignStmt = 2,
  PropertyAssignStmt = 3,
  IfStmt = 4,
  CompoundStmt = 5,
  ProcedureHeaderStmt = 6,
  EndStmt = 7,
  LabelStmt = 8,
  ProcedureCallStmt = 9,
  ProcedureCallArgsStmt = 10,
};

// One statement per source line: the statement of line n has index n - 1 in its unit, so empty, comment and
// continued lines keep their places and error locations stay true.
struct Statement {
  StatementKind Kind = StatementKind::CommandStmt;
  // The registry entry bound to this statement: a setting's entry for SettingAssignStmt (set by the reader), a
  // command's entry after its first execution (set by the interpreter). Entries live as long as the process.
  const xxCmdData* Handler = nullptr;
  rvk::Text Text;
  rvk::Text MarkedText;         // Text with every particle found so far enclosed in kMark characters
  std::vector<rvk::Text> Args;  // phrases bound to the last particle list used, one per list entry
  rvk::Text Verb;
  rvk::Text Operand;        // the "を" phrase; the value of an assignment; the condition of もし
  rvk::Text Target;         // the "へ"/"に" phrase
  rvk::Text Extra;          // free for a command handler (a particle in, its phrase back)
  // The plan of Operand for an assignment, kept by the interpreter while its plans' generation is the same.
  const PhrasePlan* OperandPlan = nullptr;
  uint64_t OperandPlanGeneration = 0;
  // The last particle split made at run time, put back when the statement is bound the same way again.
  std::shared_ptr<const reader::ParticleSplit> LastSplit;
};

struct ProgramUnit {
  std::vector<Statement> Statements;
  rvk::Text SourceName;
  std::vector<int16_t> Depth;  // enclosing もし blocks per statement, filled by the block analysis
  std::vector<bool> InBlock;
  // Where the body of a block loop starting on each line ends, found for the whole unit in one pass the first
  // time a block loop runs in it (library/control/loop.cpp); empty until then.
  struct LoopEnd {
    int32_t line = 0;
    int8_t kind = 0;
  };
  std::vector<LoopEnd> LoopEnds;
};

}  // namespace rvk::engine
