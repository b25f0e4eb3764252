// 呼び出せ (call an exported function of a shared library) and 宣言 (give such a function, or a command, a name).
//
// Arguments are program variables; the first character of a variable's name says how its value is passed:
//   *name   a whole number by reference: the function gets the address of a cell holding it (32-bit, in an
//           8-byte cell), and what the function leaves there comes back
//   @name   a structure built from the dictionary the variable holds (native/structure_block.h)
//   #name   a byte buffer: one byte per item of the variable's list of numbers
//   $name   a text as UTF-16, NUL-terminated (our addition: the CP932 form below is the language's default)
//   other   a number by value (rounded half to even, passed as a 64-bit register) or, when the value is no
//           number, a CP932 text, NUL-terminated
// The function's result is read as a 32-bit signed whole number into それ. Every call asks the protection
// setting's native-code group first. See native/guarded_memory.h for what a wrongly declared function can still
// do.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::native {

void CallNativeFunction(engine::Statement& statement, engine::ProgramContext& context);
void Declare(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::native
