<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrlProfileNotice</name>
    <message>
        <source>The settings were not saved: the settings file %1 cannot be read (no permission to read it, not a regular file, or larger than 1 MB). It was left as it is.</source>
        <translation>设置未能保存：设置文件 %1 无法读取（没有读取权限、不是普通文件，或大于 1 MB），已保持原样。</translation>
    </message>
</context>
</TS>
