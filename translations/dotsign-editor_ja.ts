<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>TForm1</name>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>「%1」を開けません：%2</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>「%1」を読み込めません：%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a dot data file: it holds %2 bytes, and a dot data file holds %3.</source>
        <translation>「%1」はドットデータファイルではありません。大きさは %2 バイトですが、ドットデータファイルは %3 バイトです。</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>「%1」を保存できません：%2</translation>
    </message>
</context>
<context>
    <name>fileio</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>通常のファイルではなく FIFO（名前付きパイプ）です</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>通常のファイルではなくデバイスです</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>通常のファイルではなくソケットです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is a symbolic link to a file that does not exist</source>
        <translation>存在しないファイルへのシンボリックリンクです</translation>
    </message>
</context>
<context>
    <name>toolkit</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>予期しないエラーが発生しました。</translation>
    </message>
</context>
</TS>
