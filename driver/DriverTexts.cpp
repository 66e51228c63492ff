/*
 * Keeps one text per DriverTexts::Text, described by a table in the enum's order. The constructor
 * fills every text with its built-in value, and load then overwrites texts with values read from a
 * language section, where a missing key falls back to that row's own default.
 */
#include "DriverTexts.h"

#include "platform/IniFile.h"

namespace {

struct TextRow {
    const char* key;
    const char* builtIn;
    const char* missingDefault;  // when the section lacks the key
};

// In the order of DriverTexts::Text.
constexpr TextRow kRows[DriverTexts::kTextCount] = {
    {"image_adjust", "图像调节", "图像调节"},
    {"sysSetting", "参数设置", "固件升级"},
    {"0", "校准", "校准"},
    {"1", "语言", "语言"},
    {"2", "关于", "关于"},
    {"3", "退出", "退出"},
    {"6", "确定", "确定"},
    {"readMe", "说明", "说明"},
    {"readMeTip", "刚接入白板时请等待10秒再操作", "刚接入白板时请等待10秒再操作"},
    {"aboutTip", "交互式电子白板驱动V_KM_3.0.6", "交互式电子白板驱动V_KM_2.5.1"},
    {"szTip", "白板驱动", ""},
    {"szFindIniFailed", "没有找到多语言配置文件，使用默认语言！",
     "没有找到多语言配置文件，使用默认语言！"},
    {"szLanguageSetFailed", "语言设置失败！", "多语言设置失败！"},
    {"szFindDriverTip", "白板驱动正在运行！", "白板驱动正在运行！"},
    {"leve_pw", "输入密码", "输入密码"},
    {"leve_ok", "OK", "OK"},
    {"leve_cancel", "Cancel", "Cancel"},
    {"leve_tip", "密码错误", "密码错误"},
    {"szStopPipeTaken", "驱动的停止管道无法建立：驱动照常运行，但其他程序无法停止它的设备通信。",
     "驱动的停止管道无法建立：驱动照常运行，但其他程序无法停止它的设备通信。"},
    {"szFramePresent", "触摸框已连接", "触摸框已连接"},
    {"szFrameAbsent", "未连接触摸框", "未连接触摸框"},
};

}  // namespace

DriverTexts::DriverTexts() {
    for (int text = 0; text < kTextCount; ++text) {
        // BuiltIn, Key and load index kRows by the enum value, so the table must keep exactly the
        // enum's order and kTextCount rows.
        texts_[text] = BuiltIn(static_cast<Text>(text));
    }
}

const char* DriverTexts::Key(Text text) {
    return kRows[text].key;
}

QString DriverTexts::BuiltIn(Text text) {
    return QString::fromUtf8(kRows[text].builtIn);
}

void DriverTexts::load(IniFile& ini, const QString& path, const QString& section) {
    for (int text = 0; text < kTextCount; ++text) {
        const QString value = ini.readString(path, section, QString::fromLatin1(kRows[text].key),
                                             QString::fromUtf8(kRows[text].missingDefault));
        // An empty value, read or default, leaves the text as it was; only the tip row has an
        // empty default, so a missing tip key keeps whatever text the tip already had.
        if (!value.isEmpty()) {
            texts_[text] = value;
        }
    }
}
