"""What the desktop tests and scripts know of the program's windows: their
titles, the one message, and where to click, in client-area pixels (the
designed twips / 15)."""

CAPTION = "2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件"
PANEL = "软件使用说明"
TITLE = "成绩查询"
PROMPT = "身份证号或准考证号错误，请重新输入！"

TICKET_BOX = (232 + 40, 128 + 16)
CONFIRM = (184 + 108, 192 + 20)
CONTINUE = (112 + 76, 264 + 20)
EXIT = (336 + 76, 264 + 20)
HELP = (584 + 10, 104 + 52)
