" Vim syntax file for zarb design sources (*.src).
" Install: copy syntax/ and ftdetect/ into ~/.vim/ (or a package directory).
if exists("b:current_syntax")
  finish
endif

" Names may hold dots: .if, .switch, univ.inpgroup, v1.break, alu.c
syn iskeyword @,48-57,_,.

" Keywords are read without regard to letter case.
syn case ignore
syn keyword zarbType string bool boolean out output inp input node
syn keyword zarbType ff flip_flop int integer group flipflop
syn keyword zarbType ff_attrib node_attrib output_attrib input_attrib anyout_attrib
syn keyword zarbConditional if else .if .else for while .switch case
syn keyword zarbConditional break continue return v1.break v1.continue v1.return jump xjump
syn keyword zarbConditional stay xstay end
syn keyword zarbStatement values setparam
syn keyword zarbUniversal univ.igroup univ.ffgroup univ.ndgroup univ.outgroup univ.inpgroup
syn keyword zarbBoolean yes no

" Built-in functions are written in lower case (printf in any case).
syn case match
syn keyword zarbBuiltin eval clockff size valueof pass clr getpt lit
syn keyword zarbBuiltin lser lstat length gr ptcomp one zero exit
syn keyword zarbBuiltin compact isone iszero isdc hazard_free minimize lminimize pminimize
syn keyword zarbBuiltin ptn litn minstat fileinfo ffj ffk print printsim
syn keyword zarbBuiltin printvarname readpla writepla writestd extmin get_attrib_num get_attrib_str get_attrib_status
syn keyword zarbBuiltin general_attrib_info general_attrib_str general_attrib_num get_status open_inpfile open_outfile strlen strcmp
syn keyword zarbBuiltin strcat getvarname isused_input get_list_status add_literals_status add_dependents_status get_literals_status add_status_by_attrib
syn keyword zarbBuiltin sprintf printf get_source_name
syn keyword zarbSetting default_polarity or_operator and_operator not_operator assign_operator endeqn_mark
syn keyword zarbSetting continuation_line zero_value one_value name_index_prefix name_index_suffix reformat_extension
syn keyword zarbSetting ff_extension check_sim_dc chars_per_eqn_line max_sim_iterations default_minlevel

syn region  zarbComment start="/\*" end="\*/" contains=zarbComment,zarbTodo,@Spell
syn keyword zarbTodo contained TODO FIXME XXX
syn region  zarbString start=+"+ skip=+\\.+ end=+"+ contains=zarbEscape
syn match   zarbEscape contained "\\."
syn match   zarbCharacter "'\\\=.'"
syn match   zarbNumber "\<0x\x\+\>"
syn match   zarbNumber "\<\d\x*[bBoOdDhHxX]\=\>"
syn match   zarbDInput ":[dD]\>"
syn match   zarbStatusRef "\$v\ze("
syn match   zarbPreProc "^#\a\+"
syn match   zarbInclude "^#include\>" nextgroup=zarbIncludeFile skipwhite
syn region  zarbIncludeFile contained start=+"+ end=+"+
syn match   zarbOperator ":=\|<=\|->\|@"

hi def link zarbType        Type
hi def link zarbConditional Conditional
hi def link zarbStatement   Statement
hi def link zarbUniversal   Constant
hi def link zarbBoolean     Boolean
hi def link zarbBuiltin     Function
hi def link zarbSetting     Identifier
hi def link zarbComment     Comment
hi def link zarbTodo        Todo
hi def link zarbString      String
hi def link zarbEscape      SpecialChar
hi def link zarbCharacter   Character
hi def link zarbNumber      Number
hi def link zarbDInput      Special
hi def link zarbStatusRef   Special
hi def link zarbPreProc     PreProc
hi def link zarbInclude     Include
hi def link zarbIncludeFile String
hi def link zarbOperator    Operator

let b:current_syntax = "zarb"
