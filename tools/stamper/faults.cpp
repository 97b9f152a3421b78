#include "stamper.h"

namespace stamper {

namespace {

struct Sentences {
    const char *english;
    const char *chinese;
};

// The Chinese sentences are for a clerk: what is wrong and what to do, with
// the technical facts after them for whoever helps.
Sentences sentences(FaultKind kind)
{
    switch (kind) {
    case FaultKind::NotAProgramFile:
        return {"the template is not a Windows program file",
                "模板不是 Windows 程序文件，请使用工具包中附带的查询程序模板。"};
    case FaultKind::Damaged:
        return {"the template is damaged",
                "模板程序文件已损坏，请重新从工具包中取出查询程序模板。"};
    case FaultKind::NotX64Program:
        return {"the template is not a 64-bit x86 Windows program",
                "模板不是 64 位的查询程序，请使用工具包中附带的查询程序模板。"};
    case FaultKind::NoList:
        return {"the template carries no candidate list (no RCDATA resource CANDIDATE_LIST), "
                "so it is not the query program",
                "模板中没有考生名单，它不是查询程序，请使用工具包中附带的查询程序模板。"};
    case FaultKind::ListWithoutMagic:
        return {"the template's CANDIDATE_LIST resource is not a candidate list",
                "模板中的考生名单不是本程序的名单格式，请使用工具包中附带的查询程序模板。"};
    case FaultKind::SeveralLists:
        return {"the template carries the CANDIDATE_LIST resource in more than one language",
                "模板中有不止一份考生名单，请使用工具包中附带的查询程序模板。"};
    case FaultKind::Signed:
        return {"the template is signed, and writing a list into it would break the signature: "
                "stamp the unsigned template first, then sign the program it gives",
                "模板已有数字签名，写入名单会使签名失效。请先用未签名的模板写入名单，"
                "再对生成的程序签名。"};
    case FaultKind::SymbolTable:
        return {"the template still has its symbol table (an unstripped build); stamp the "
                "stripped release build",
                "模板是未精简的调试版本（带符号表），请使用工具包中附带的查询程序模板。"};
    case FaultKind::Overlay:
        return {"the template has data appended after its last section",
                "模板文件末尾附加了其他数据，请使用工具包中附带的查询程序模板。"};
    case FaultKind::SectionAfterResources:
        return {"the template has a section after its resources that cannot be moved",
                "模板的文件结构无法写入名单，请使用工具包中附带的查询程序模板。"};
    case FaultKind::UnhandledLayout:
        return {"the template is laid out in a way the list cannot safely be written into",
                "模板的文件结构无法安全地写入名单，请使用工具包中附带的查询程序模板。"};
    case FaultKind::BlobWithoutMagic:
        return {"the list to write is not a compiled candidate list (it does not start with "
                "CJCXLIST)",
                "要写入的不是已检查过的考生名单，请重新检查名单后再生成。"};
    case FaultKind::TooLarge:
        return {"the list is too large for a program file", "名单太大，无法写入程序文件。"};
    case FaultKind::ReadFailed:
        return {"cannot read the file", "无法读取文件。"};
    case FaultKind::NotRegularFile:
        return {"is a folder, a device or a pipe, not a file",
                "这不是一个文件（是文件夹、设备或管道），请选择工具包中的文件。"};
    case FaultKind::TemplateTooLarge:
        return {"the template is larger than any program a list can be written into",
                "模板文件太大，不是查询程序，请使用工具包中附带的查询程序模板。"};
    case FaultKind::WriteFailed:
        return {"cannot write the program file; nothing was written",
                "无法保存生成的程序，未写入任何文件。请检查保存位置是否可写、磁盘空间是否足够。"};
    case FaultKind::OutputIsTemplate:
        return {"the output would replace the template; choose another file name",
                "不能覆盖模板本身，请另选一个文件名保存。"};
    case FaultKind::OutputIsList:
        return {"the output would replace the list; choose another file name",
                "不能覆盖名单本身，请另选一个文件名保存。"};
    }
    return {"unknown fault", "未知错误。"};
}

} // namespace

std::string english(const Fault &fault)
{
    std::string text = sentences(fault.kind).english;
    if (!fault.details.empty())
        text += " (" + fault.details + ")";
    return text;
}

std::string chinese(const Fault &fault)
{
    std::string text = sentences(fault.kind).chinese;
    if (fault.details.empty())
        return text;
    // A path the clerk knows; anything else is for whoever helps.
    const bool file =
        fault.kind == FaultKind::ReadFailed || fault.kind == FaultKind::NotRegularFile ||
        fault.kind == FaultKind::WriteFailed || fault.kind == FaultKind::OutputIsTemplate ||
        fault.kind == FaultKind::OutputIsList;
    return text + (file ? "（文件：" : "（技术细节：") + fault.details + "）";
}

} // namespace stamper
