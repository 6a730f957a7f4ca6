// The message interface of the editing component: message and notification numbers,
// the constants they take and the structures they exchange. A program drives the
// window of class "Scintilla" only through these, with SendMessage; the component
// reports to its parent through WM_NOTIFY with an SCNotification.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/user/user_types.h"

// Positions are byte offsets into the text; lines count from 0.
typedef LONG Sci_Position;

#define INVALID_POSITION (-1)

// Document, text and lines.
#define SCI_START 2000
#define SCI_CLEARDOCUMENTSTYLE 2005
#define SCI_GETLENGTH 2006
#define SCI_GETCHARAT 2007
#define SCI_GETCURRENTPOS 2008
#define SCI_GETANCHOR 2009
#define SCI_GETSTYLEAT 2010
#define SCI_GOTOLINE 2024
#define SCI_GOTOPOS 2025
#define SCI_CONVERTEOLS 2029
#define SCI_GETEOLMODE 2030
#define SCI_SETEOLMODE 2031
#define SCI_GETCOLUMN 2129
#define SCI_GETLINEENDPOSITION 2136
#define SCI_GETREADONLY 2140
#define SCI_GETFIRSTVISIBLELINE 2152
#define SCI_GETLINECOUNT 2154
#define SCI_LINEFROMPOSITION 2166
#define SCI_POSITIONFROMLINE 2167
#define SCI_LINESCROLL 2168
#define SCI_SETREADONLY 2171
#define SCI_SETTEXT 2181
#define SCI_GETTEXT 2182
#define SCI_GETTEXTLENGTH 2183
#define SCI_SETOVERTYPE 2186
#define SCI_GETOVERTYPE 2187
#define SCI_SETWRAPMODE 2268
#define SCI_GETWRAPMODE 2269
#define SCI_DOCUMENTSTART 2316
#define SCI_DOCUMENTEND 2318
#define SCI_SETXOFFSET 2397
#define SCI_GETXOFFSET 2398

// Editing and the clipboard.
#define SCI_REDO 2011
#define SCI_SELECTALL 2013
#define SCI_CANREDO 2016
#define SCI_CANPASTE 2173
#define SCI_CANUNDO 2174
#define SCI_EMPTYUNDOBUFFER 2175
#define SCI_UNDO 2176
#define SCI_CUT 2177
#define SCI_COPY 2178
#define SCI_PASTE 2179
#define SCI_CLEAR 2180
#define SCI_ALLOCATE 2446

// Selection.
#define SCI_SETSELECTIONSTART 2142
#define SCI_GETSELECTIONSTART 2143
#define SCI_SETSELECTIONEND 2144
#define SCI_GETSELECTIONEND 2145
#define SCI_SETSEL 2160
#define SCI_GETSELTEXT 2161
#define SCI_REPLACESEL 2170

// Search and target.
#define SCI_FINDTEXT 2150
#define SCI_SETTARGETSTART 2190
#define SCI_GETTARGETSTART 2191
#define SCI_SETTARGETEND 2192
#define SCI_GETTARGETEND 2193
#define SCI_REPLACETARGET 2194
#define SCI_REPLACETARGETRE 2195
#define SCI_SEARCHINTARGET 2197
#define SCI_SETSEARCHFLAGS 2198
#define SCI_GETSEARCHFLAGS 2199
#define SCI_TARGETFROMSELECTION 2287

// Markers.
#define SCI_MARKERDEFINE 2040
#define SCI_MARKERADD 2043
#define SCI_MARKERDELETE 2044
#define SCI_MARKERGET 2046
#define SCI_MARKERNEXT 2047
#define SCI_MARKERPREVIOUS 2048

// Styles and display.
#define SCI_SETTABWIDTH 2036
#define SCI_STYLESETFORE 2051
#define SCI_STYLESETBACK 2052
#define SCI_STYLESETBOLD 2053
#define SCI_STYLESETITALIC 2054
#define SCI_STYLESETSIZE 2055
#define SCI_STYLESETFONT 2056
#define SCI_STYLESETUNDERLINE 2059
#define SCI_SETCARETPERIOD 2076
#define SCI_SETSTYLEBITS 2090
#define SCI_GETTABWIDTH 2121
#define SCI_SETINDENT 2122
#define SCI_SETINDENTATIONGUIDES 2132
#define SCI_TEXTWIDTH 2276
#define SCI_TEXTHEIGHT 2279
#define SCI_BRACEHIGHLIGHT 2351
#define SCI_BRACEMATCH 2353

// Folding and margins.
#define SCI_GETFOLDLEVEL 2223
#define SCI_GETLINEVISIBLE 2228
#define SCI_GETFOLDEXPANDED 2230
#define SCI_TOGGLEFOLD 2231
#define SCI_SETFOLDFLAGS 2233
#define SCI_SETMARGINWIDTHN 2242
#define SCI_GETMARGINWIDTHN 2243
#define SCI_SETMARGINMASKN 2244
#define SCI_GETMARGINMASKN 2245
#define SCI_SETMARGINSENSITIVEN 2246
#define SCI_GETMARGINSENSITIVEN 2247

// Notification mask and lexer.
#define SCI_SETMODEVENTMASK 2359
#define SCI_SETLEXER 4001
#define SCI_GETLEXER 4002
#define SCI_COLOURISE 4003
#define SCI_SETPROPERTY 4004
#define SCI_GETPROPERTY 4008

// Notifications, in SCNotification::nmhdr.code.
#define SCN_UPDATEUI 2007
#define SCN_MODIFIED 2008
#define SCN_MARGINCLICK 2010

// What SCN_MODIFIED reports in modificationType, and the mask SCI_SETMODEVENTMASK takes.
#define SC_MOD_INSERTTEXT 0x1
#define SC_MOD_DELETETEXT 0x2
#define SC_MOD_CHANGESTYLE 0x4
#define SC_MOD_CHANGEFOLD 0x8
#define SC_PERFORMED_USER 0x10
#define SC_PERFORMED_UNDO 0x20
#define SC_PERFORMED_REDO 0x40
#define SC_MOD_CHANGEMARKER 0x200
#define SC_MODEVENTMASKALL 0x1FFF

// Search flags.
#define SCFIND_WHOLEWORD 0x2
#define SCFIND_MATCHCASE 0x4
#define SCFIND_REGEXP 0x00200000

// End-of-line modes.
#define SC_EOL_CRLF 0
#define SC_EOL_CR 1
#define SC_EOL_LF 2

// Wrap modes.
#define SC_WRAP_NONE 0
#define SC_WRAP_WORD 1

// Style numbers with a fixed meaning.
#define STYLE_DEFAULT 32
#define STYLE_LINENUMBER 33
#define STYLE_BRACELIGHT 34
#define STYLE_BRACEBAD 35
#define STYLE_INDENTGUIDE 37
#define STYLE_MAX 255

// Marker symbols and the marker numbers of the fold margin.
#define SC_MARK_CIRCLE 0
#define SC_MARK_ROUNDRECT 1
#define SC_MARK_ARROW 2
#define SC_MARK_SMALLRECT 3
#define SC_MARK_SHORTARROW 4
#define SC_MARK_EMPTY 5
#define SC_MARK_ARROWDOWN 6
#define SC_MARK_MINUS 7
#define SC_MARK_PLUS 8
#define SC_MARKNUM_FOLDEREND 25
#define SC_MARKNUM_FOLDEROPENMID 26
#define SC_MARKNUM_FOLDERMIDTAIL 27
#define SC_MARKNUM_FOLDERTAIL 28
#define SC_MARKNUM_FOLDERSUB 29
#define SC_MARKNUM_FOLDER 30
#define SC_MARKNUM_FOLDEROPEN 31
#define SC_MASK_FOLDERS 0xFE000000
// SCI_SETFOLDFLAGS: a line under a contracted fold's header.
#define SC_FOLDFLAG_LINEAFTER_CONTRACTED 0x0010
#define MARKER_MAX 31

// Fold levels: the number in the low bits, counted from SC_FOLDLEVELBASE.
#define SC_FOLDLEVELBASE 0x400
#define SC_FOLDLEVELWHITEFLAG 0x1000
#define SC_FOLDLEVELHEADERFLAG 0x2000
#define SC_FOLDLEVELNUMBERMASK 0x0FFF

// Lexers. Numbers the component has no lexer for colour nothing, as the null lexer.
#define SCLEX_CONTAINER 0
#define SCLEX_NULL 1
#define SCLEX_CPP 3
#define SCLEX_HTML 4
#define SCLEX_XML 5

// The styles of the XML and HTML lexers.
#define SCE_H_DEFAULT 0
#define SCE_H_TAG 1
#define SCE_H_TAGUNKNOWN 2
#define SCE_H_ATTRIBUTE 3
#define SCE_H_ATTRIBUTEUNKNOWN 4
#define SCE_H_NUMBER 5
#define SCE_H_DOUBLESTRING 6
#define SCE_H_SINGLESTRING 7
#define SCE_H_OTHER 8
#define SCE_H_COMMENT 9
#define SCE_H_ENTITY 10
#define SCE_H_TAGEND 11
#define SCE_H_XMLSTART 12
#define SCE_H_XMLEND 13
#define SCE_H_CDATA 17
#define SCE_H_QUESTION 18
#define SCE_H_VALUE 19

struct Sci_CharacterRange {
    LONG cpMin;
    LONG cpMax;
};

struct Sci_TextToFind {
    Sci_CharacterRange chrg;  // the range searched; cpMin > cpMax searches backwards
    const char* lpstrText;
    Sci_CharacterRange chrgText;  // the match found
};

struct SCNotification {
    NMHDR nmhdr;
    Sci_Position position;
    int ch;
    int modifiers;
    int modificationType;
    const char* text;
    Sci_Position length;
    Sci_Position linesAdded;
    int message;
    WPARAM wParam;
    LPARAM lParam;
    Sci_Position line;
    int foldLevelNow;
    int foldLevelPrev;
    int margin;
    int listType;
    int x;
    int y;
};
