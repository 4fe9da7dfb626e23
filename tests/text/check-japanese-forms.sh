#!/usr/bin/env bash
# Fails on a simplified Chinese character in the project's text files, naming
# the file, the line and the Japanese form to write instead. A Chinese input
# method slips these in among Japanese text (U+4E66 for the 書 of 別名書込), and a
# Japanese reader stumbles over each one. The table holds only forms that are
# no Japanese character at all (neither JIS X 0208 nor JIS X 0212): 号, 写
# and 个 are Japanese too and are not in it. It is written as code points so
# that this file does not match itself.
#   check-japanese-forms.sh FOLDER
set -euo pipefail
folder=${1:?usage: check-japanese-forms.sh FOLDER}

# Simplified form, then the Japanese one.
table='
4e66 書  8bf4 説  8fd9 這  4e3a 為  4eec 們  65f6 時  53d1 発  5f00 開
5173 関  95e8 門  95f4 間  8f66 車  4e1c 東  8fc7 過  8fd8 還  8fdb 進
8fb9 辺  9875 頁  663e 顕  56fe 図  7ebf 線  8bfb 読  8f93 輸  52a8 動
7535 電  989c 顔  8ba4 認  8bb0 記  8bbe 設  8ba9 譲  5bf9 対  6837 様
5355 単  62e9 択  8282 節  9009 選  7801 碼  62a5 報  9519 錯  8bef 誤
957f 長  5904 処  8f6c 転  6362 換  95ed 閉  9879 項  6267 執  8f7d 載
7eff 緑  7ea2 紅  7ecf 経  7ec8 終  9a7f 駅  5e94 応  8be5 該  68c0 検
7ea7 級  7ec4 組  7c7b 類  95ee 問  9898 題  8bed 語  8bd1 訳  5b9e 実
73b0 現  52a1 務  603b 総  6d4b 測  8bd5 試  5934 頭  89c1 見  89c2 観
89c6 視  89c8 覧  89c4 規  5219 則  94c1 鉄  94f6 銀  8bf7 請  5220 削
9690 隠  6807 標  6eda 滾  5bbd 寛  8d44 資  5386 歴  538b 圧  7f29 縮
6001 態  522b 別  952e 鍵  51fb 撃  7ed8 絵  5e27 幀  91ca 釈  7b80 簡
6c49 漢  534e 華  4ea7 産  4e1a 業  4e13 専  4e25 厳  4e50 楽  4e60 習
4e70 買  5356 売  4f18 優  4f20 伝  521b 創  5e26 帯  5e08 師  5e93 庫
5f20 張  5f39 弾  5f3a 強  5f55 録  6237 戸  6269 拡  62a4 護  635f 損
672f 術  6743 権  6865 橋  6b22 歓  6c47 彙  6d4f 瀏  6ee1 満  706d 滅
70ed 熱  7231 愛  73af 環  76d1 監  76d8 盤  7840 礎  79ef 積  7a33 穏
7ea0 糾  7eaa 紀  7eaf 純  7eb8 紙  7eb3 納  7ec3 練  7ec6 細  7ec7 織
7ed3 結  7ed9 給  7edf 統  7ee7 継  7eed 続  7ef4 維  7efc 綜  7f16 編
8054 聯  8111 脳  83b7 獲  8425 営  8865 補  89c9 覚  8ba1 計  8ba2 訂
8ba8 討  8bae 議  8baf 訊  8bb2 講  8bb8 許  8bba 論  8bbf 訪  8bc1 証
8bc4 評  8bc6 識  8bcd 詞  8bdd 話  8be2 詢  8be6 詳  8bfe 課
8c03 調  8c08 談  8c22 謝  8d27 貨  8d28 質  8d2d 購  8d35 貴  8d39 費
8f68 軌  8f6f 軟  8f6e 輪  8f83 較  8f91 輯  8fdc 遠  8fde 連  9012 逓
9057 遺  90ae 郵  9488 針  94b1 銭  94fe 鎖  9500 銷  961f 隊  9636 階
9645 際  9646 陸  9669 険  96be 難  987b 須  987a 順  9884 預  9886 領
9891 頻  989d 額  98ce 風  996d 飯  9986 館  9a8c 験  9e21 鶏
'
class=
declare -A japanese
while read -r -a row; do
  for ((i = 0; i < ${#row[@]}; i += 2)); do
    class+="\\x{${row[i]}}"
    japanese[$(printf "\\u${row[i]}")]=${row[i + 1]}
  done
done <<<"$table"

# The tracked files where there is a repository (no build output, no file of
# another tool), else every file but the build folders; grep -I leaves out
# the pictures and other binary files.
cd "$folder"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z; }
else
  list() { find . -path ./build -prune -o -path ./.git -prune -o -type f -print0; }
fi
found=$(list | LC_ALL=C.UTF-8 xargs -0 -r grep -nIoP "[$class]" -- || true)
if [ -z "$found" ]; then
  echo "no simplified Chinese forms in $folder"
  exit 0
fi
while IFS=: read -r file line character; do
  echo "FAIL: $file:$line: $character is a simplified Chinese form; Japanese writes ${japanese[$character]}" >&2
done <<<"$found"
exit 1
